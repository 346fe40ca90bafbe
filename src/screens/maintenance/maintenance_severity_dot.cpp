/*
 * Paints the severity dot and sets it on the corner of a unit's label. The widget and the menu
 * picture share draw() and sideOf(), so a change there alters both alike. In UnitLabelWithStatus
 * the layout manages the box only; the dot is placed by hand on each resize, in room the layout's
 * margins keep free.
 */
#include "maintenance_severity_dot.h"

#include "core/maintenance/maintenance_card.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal dotOutline = 0.8;
constexpr qreal dotShadowOffset = 1.0;
constexpr int unitDotSize = 12;
constexpr int unitDotOverhang = 3;

} // namespace

MaintenanceSeverityDot::MaintenanceSeverityDot(MaintenanceSeverity severity, qreal size,
                                               QWidget *parent)
    : QWidget(parent)
    , m_severity(severity)
    , m_size(size)
{
    setObjectName(u"severityDot"_s);
    setFixedSize(sizeHint());
    setToolTip(MaintenanceCard::severityLabel(severity));
}

// Leaves room for the outline and the shifted shadow, rounded up to whole pixels: size 12 gives 12
// + 1.0 + 0.8 = 13.8, so 14.
int MaintenanceSeverityDot::sideOf(qreal size)
{
    return qCeil(size + dotShadowOffset + dotOutline);
}

QSize MaintenanceSeverityDot::sizeHint() const
{
    return {sideOf(m_size), sideOf(m_size)};
}

QPixmap MaintenanceSeverityDot::picture(MaintenanceSeverity severity, qreal size)
{
    QPixmap picture(sideOf(size), sideOf(size));
    // A new pixmap has undefined content, so it is cleared before the round dot is drawn; the
    // corners stay see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter, severity, size);
    return picture;
}

void MaintenanceSeverityDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    draw(painter, m_severity, m_size);
}

void MaintenanceSeverityDot::draw(QPainter &painter, MaintenanceSeverity severity, qreal size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen runs along the middle of the edge, so half its width is kept free; at 0 the outline
    // would be cut off at the left and top.
    const QRectF circle(dotOutline / 2, dotOutline / 2, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    // Drawn before the circle, which covers it except for a rim at the lower right.
    painter.drawEllipse(circle.translated(dotShadowOffset, dotShadowOffset));
    painter.setPen(QPen(QColor(0, 0, 0, 138), dotOutline));
    painter.setBrush(MaintenanceCard::severityColor(severity));
    painter.drawEllipse(circle);
}

UnitLabelWithStatus::UnitLabelWithStatus(const QString &label, MaintenanceSeverity severity,
                                         const QString &subLabel, QWidget *parent)
    : QWidget(parent)
    , m_box(new QFrame(this))
    , m_dot(new MaintenanceSeverityDot(severity, unitDotSize, this))
{
    setObjectName(u"unitLabelWithStatus"_s);
    m_box->setObjectName(u"unitBox"_s);
    // The selector limits the style to the box; without it the labels inside would get the border
    // too.
    m_box->setStyleSheet(u"#unitBox { background: #263238; border: 1px solid #90A4AE; "
                         "border-radius: 6px; }"_s);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(10, 6, 10, 6);
    auto *title = new QLabel(label, m_box);
    title->setObjectName(u"unitLabel"_s);
    title->setStyleSheet(u"font-weight: bold; font-size: 14pt; color: white;"_s);
    boxLayout->addWidget(title);
    if (!subLabel.isEmpty()) {
        auto *sub = new QLabel(subLabel, m_box);
        sub->setObjectName(u"unitSubLabel"_s);
        sub->setStyleSheet(u"font-size: 9pt; color: #B0BEC5;"_s);
        boxLayout->addWidget(sub);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, unitDotOverhang, unitDotOverhang, 0);
    layout->addWidget(m_box);
    // Dot and box overlap as siblings, so the dot has to be the upper one.
    m_dot->raise();
}

QString UnitLabelWithStatus::label() const
{
    // Relies on the object name given in the constructor; the two must be changed together.
    return m_box->findChild<QLabel *>(u"unitLabel"_s)->text();
}

void UnitLabelWithStatus::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Over the box's top-right corner, sticking out by the overhang on both sides.
    m_dot->move(width() - m_dot->width(), 0);
}
