#pragma once

#include "core/models/places/location_firm.h"
#include "core/places/geo_point.h"
#include "core/planning/map_admin_controller.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// The dialog of a pin: a new one at a point of the map (with the map's name for the point, when
// one was found), or an existing one to edit. "Зберегти" closes it accepted.
class MapPinDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { add, edit };

    MapPinDialog(Purpose purpose, GeoPoint point, const QString &mapHint, const PinDraft &start,
                 QWidget *parent);

    [[nodiscard]] PinDraft draft() const;
    [[nodiscard]] QLineEdit *nameField() const { return m_name; }
    [[nodiscard]] QLineEdit *labelField() const { return m_label; }
    [[nodiscard]] QComboBox *roleMenu() const { return m_role; }

private:
    void showRoleHint();

    QLineEdit *m_name;
    QLineEdit *m_label;
    QComboBox *m_role;
    QLabel *m_roleHint;
};

// The dialog that puts a firm at a pin's place; the firms already there are named.
class MapFirmDialog final : public QDialog
{
    Q_OBJECT

public:
    MapFirmDialog(const QString &pinName, const QList<LocationFirm> &firms, QWidget *parent);

    [[nodiscard]] QString firmName() const;
    [[nodiscard]] QLineEdit *nameField() const { return m_name; }

private:
    QLineEdit *m_name;
};
