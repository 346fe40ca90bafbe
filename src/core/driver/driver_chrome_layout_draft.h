#pragma once

#include "driver_chrome_prefs.h"

#include <QList>
#include <QString>

// The working copy of the layout editor: the order the driver drags rows into, shown as rows of
// the control's name and its place ("1 · верх"), until he saves it or walks away.
class DriverChromeLayoutDraft
{
public:
    struct Row
    {
        DriverChromeId id = DriverChromeId::undo;
        QString label{};
        QString position{};

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit DriverChromeLayoutDraft(DriverChromePrefs start)
        : m_order(std::move(start.order))
    {
    }

    [[nodiscard]] QList<Row> rows() const;
    // A row dropped from position from at position to, where to counts the dragged row itself
    // (so a row dropped below itself lands one place higher). A from outside the list, or a to
    // beyond its end, moves nothing.
    void move(int from, int to);
    // The default order; the editor stays open.
    void reset() { m_order = DriverChromePrefs::defaultOrder(); }
    [[nodiscard]] DriverChromePrefs result() const { return {m_order}; }

private:
    QList<DriverChromeId> m_order;
};
