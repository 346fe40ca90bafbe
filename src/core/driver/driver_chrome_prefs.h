#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class PreferenceStore;

namespace DriverChromeIds {
Q_NAMESPACE

// The five control tiles of the driver work screen; this is also their default order. Stored by
// their value names.
enum class DriverChromeId { undo, redo, shift, trip, jam };
Q_ENUM_NS(DriverChromeId)

} // namespace DriverChromeIds

using DriverChromeIds::DriverChromeId;

// The order of a driver's control tiles: the first three are the large tiles of the top row, the
// rest the small tiles under the status bar. Every control is in the order exactly once.
struct DriverChromePrefs
{
    static constexpr qsizetype topRowSize = 3;

    QList<DriverChromeId> order = defaultOrder();

    [[nodiscard]] static QList<DriverChromeId> defaultOrder();

    [[nodiscard]] QList<DriverChromeId> topRow() const { return order.first(topRowSize); }
    [[nodiscard]] QList<DriverChromeId> opsRow() const { return order.sliced(topRowSize); }

    // An order from stored value names: the known names in their order, each once, then the
    // controls still missing in default order. Unknown names and repeats are skipped.
    [[nodiscard]] static DriverChromePrefs fromNames(const QStringList &names);
    [[nodiscard]] QStringList names() const;

    // "driver_chrome_order_v1_" + the digits of the driver id, so that the ways of writing one
    // phone share an order.
    [[nodiscard]] static QString key(QStringView driverId);
    // The default order when nothing usable is stored.
    [[nodiscard]] static DriverChromePrefs load(const PreferenceStore &store, QStringView driverId);
    // False when the store kept nothing.
    bool save(PreferenceStore &store, QStringView driverId) const;

    // The control's name in the user's language, as the layout editor lists it.
    [[nodiscard]] static QString labelLocalized(DriverChromeId id);

    friend bool operator==(const DriverChromePrefs &, const DriverChromePrefs &) = default;
};

Q_DECLARE_METATYPE(DriverChromePrefs)
