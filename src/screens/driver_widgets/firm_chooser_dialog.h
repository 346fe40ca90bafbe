#pragma once

#include "core/models/places/location_firm.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>

#include <optional>

// "Яка фірма / точка?": which of the firms at one address the driver is going to. A firm's
// button answers that firm; "Без фірми — лише локація", or closing the dialog, answers none.
class FirmChooserDialog final : public QDialog
{
    Q_OBJECT
public:
    FirmChooserDialog(const QList<LocationFirm> &firms, QWidget *parent = nullptr);

    // The firm chosen; none until one is, and for the place alone.
    [[nodiscard]] std::optional<LocationFirm> answer() const { return m_chosen; }

    // Asks over the parent; the firm chosen, or none.
    static QCoro::Task<std::optional<LocationFirm>> ask(QWidget *parent, QList<LocationFirm> firms);

private:
    void choose(const LocationFirm &firm);

    std::optional<LocationFirm> m_chosen;
};
