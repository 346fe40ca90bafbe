#pragma once

#include "core/models/fleet/maintenance_severity.h"

#include <QFrame>
#include <QPixmap>
#include <QWidget>

class QPainter;

// A round dot in the colour of a severity, with a thin dark outline and a small shadow.
class MaintenanceSeverityDot final : public QWidget
{
    Q_OBJECT

public:
    MaintenanceSeverityDot(MaintenanceSeverity severity, qreal size, QWidget *parent = nullptr);

    [[nodiscard]] MaintenanceSeverity severity() const { return m_severity; }
    [[nodiscard]] QSize sizeHint() const override;

    // The same dot as a picture, for a menu's icon.
    [[nodiscard]] static QPixmap picture(MaintenanceSeverity severity, qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The side of the square a dot of that size takes, with its outline and shadow.
    [[nodiscard]] static int sideOf(qreal size);
    static void draw(QPainter &painter, MaintenanceSeverity severity, qreal size);

    MaintenanceSeverity m_severity;
    qreal m_size;
};

// A unit's label in a rounded dark box, its sub-label under it when there is one, and the
// severity dot over the box's top-right corner.
class UnitLabelWithStatus final : public QWidget
{
    Q_OBJECT

public:
    UnitLabelWithStatus(const QString &label, MaintenanceSeverity severity, const QString &subLabel,
                        QWidget *parent = nullptr);

    [[nodiscard]] QString label() const;
    [[nodiscard]] MaintenanceSeverity severity() const { return m_dot->severity(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QFrame *m_box;
    MaintenanceSeverityDot *m_dot;
};
