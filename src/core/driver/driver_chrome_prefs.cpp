/*
 * Converts the order of the control tiles to and from stored names, one list per driver. Loading
 * goes through fromNames, which repairs whatever was stored, so the result has every control and
 * topRow() and opsRow() can slice it without a size check.
 */
#include "driver_chrome_prefs.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/preference_store.h"

using namespace Qt::StringLiterals;

QList<DriverChromeId> DriverChromePrefs::defaultOrder()
{
    return {DriverChromeId::undo, DriverChromeId::redo, DriverChromeId::shift, DriverChromeId::trip,
            DriverChromeId::jam};
}

DriverChromePrefs DriverChromePrefs::fromNames(const QStringList &names)
{
    QList<DriverChromeId> order;
    for (const QString &name : names) {
        const std::optional<DriverChromeId> id = enumFromName<DriverChromeId>(name);
        if (id && !order.contains(*id))
            order.append(*id);
    }
    // Stored "jam", "undo", "jam" becomes jam, undo, then redo, shift, trip. A control added to
    // the default order later would reach old stored lists the same way.
    for (const DriverChromeId id : defaultOrder()) {
        if (!order.contains(id))
            order.append(id);
    }
    return {order};
}

QStringList DriverChromePrefs::names() const
{
    QStringList names;
    for (const DriverChromeId id : order)
        names.append(enumName(id));
    return names;
}

QString DriverChromePrefs::key(QStringView driverId)
{
    return u"driver_chrome_order_v1_"_s + InputNormalizer::cleanPhone(driverId);
}

DriverChromePrefs DriverChromePrefs::load(const PreferenceStore &store, QStringView driverId)
{
    // An absent list counts as an empty one, which fromNames fills with the default order.
    return fromNames(store.stringList(key(driverId)).value_or(QStringList()));
}

bool DriverChromePrefs::save(PreferenceStore &store, QStringView driverId) const
{
    return store.setStringList(key(driverId), names());
}

QString DriverChromePrefs::labelLocalized(DriverChromeId id)
{
    switch (id) {
    case DriverChromeId::undo:
        return S::u(u"Відмінити"_s);
    case DriverChromeId::redo:
        return S::u(u"Вперед"_s);
    case DriverChromeId::shift:
        return S::u(u"Зміна / пауза"_s);
    case DriverChromeId::trip:
        return S::u(u"Старт / фініш рейсу"_s);
    case DriverChromeId::jam:
        return S::u(u"Затор"_s);
    }
    // Each enumerator returns above, so only a value outside the enum gets this empty label.
    return {};
}
