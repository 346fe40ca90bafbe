#pragma once

#include "core/places/location_type_selection.h"
#include "core/platform/launched_task.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

class QLineEdit;
class QPushButton;

// "Інше — що саме?": asks for the driver's own kind of place.
class OtherLocationTypeDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit OtherLocationTypeDialog(const QString &detail, QWidget *parent = nullptr);

    // The text typed, trimmed (read once the dialog was accepted).
    [[nodiscard]] QString detail() const;

private:
    void save();

    QLineEdit *m_edit;
};

// The chips of the types of a new place, several at once (terminal, parking, fuel, car wash,
// rest, warehouse, other). A tap reports the terminal when chosen, else the type chosen first;
// "other" asks for the driver's own kind of place and, given one, reports other. Compact, the
// chips stand in one row that scrolls sideways; otherwise they wrap, centred.
class LocationTypePicker final : public QWidget
{
    Q_OBJECT
public:
    LocationTypePicker(LocationType selected, const QString &detail, bool compact,
                       QWidget *parent = nullptr);

    // The view built again by its owner with a type and a detail (see LocationTypeSelection).
    void rebuild(LocationType selected, const QString &detail);

    [[nodiscard]] const LocationTypeSelection &selection() const { return m_selection; }
    [[nodiscard]] QPushButton *chip(LocationType type) const { return m_chips.value(type); }

Q_SIGNALS:
    void typeChanged(LocationType type);
    void detailChanged(const QString &detail);

private:
    void tap(LocationType type);
    LaunchedTask askOtherDetail();
    void showSelection();

    LocationTypeSelection m_selection;
    QHash<LocationType, QPushButton *> m_chips;
};
