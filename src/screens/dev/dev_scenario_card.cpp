/*
 * Draws one simulator scenario as a tile with a header that stays in view and a body that folds
 * away. The constructor builds both parts and ends in the state before a first run; later the
 * owner passes results to showState and starts the run when runRequested is emitted. The card
 * itself runs nothing and keeps no result beyond the label texts. Whether it is open is kept in
 * the arrow button's checked state, which the arrow and a click on the header both change.
 */
#include "dev_scenario_card.h"

#include "core/l10n/s.h"
#include "screens/theme/app_theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int iconSize = 24;

// The switch has no default, so the compiler can warn when a new category lacks a colour; the
// return after Q_UNREACHABLE only satisfies the function's signature.
QColor accentOf(DevScenarioCategory category)
{
    switch (category) {
    case DevScenarioCategory::automatic:
        return QColor(0x00, 0x96, 0x88); // teal
    case DevScenarioCategory::route:
        return QColor(0x03, 0xA9, 0xF4); // light blue
    case DevScenarioCategory::correction:
        return QColor(0xFF, 0x98, 0x00); // orange
    case DevScenarioCategory::names:
        return QColor(0x9C, 0x27, 0xB0); // purple
    }
    Q_UNREACHABLE();
    return {};
}

// A laboratory flask in the colour.
QPixmap scienceIcon(const QColor &color)
{
    // The path coordinates below are pixels on a 24 by 24 canvas. They do not follow iconSize, so
    // another size needs a new drawing or a scaled painter.
    QPixmap pixmap(iconSize, iconSize);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath flask;
    flask.moveTo(9, 3);
    flask.lineTo(15, 3);
    flask.lineTo(15, 9);
    flask.lineTo(21, 20);
    flask.quadTo(21.5, 22, 19.5, 22);
    flask.lineTo(4.5, 22);
    flask.quadTo(2.5, 22, 3, 20);
    flask.lineTo(9, 9);
    flask.closeSubpath();
    painter.setPen(QPen(color, 1.8));
    painter.drawPath(flask);
    // The liquid is a filled shape without an outline, from y 15 down to 20.5, just above the
    // flask's bottom at 22.
    QPainterPath liquid;
    liquid.moveTo(6.5, 15);
    liquid.lineTo(17.5, 15);
    liquid.lineTo(20, 20.5);
    liquid.lineTo(4, 20.5);
    liquid.closeSubpath();
    painter.fillPath(liquid, color);
    return pixmap;
}

QString colored(const QColor &color)
{
    return u"color: %1;"_s.arg(color.name());
}

} // namespace

// The widgets are children of either m_header or m_body, so hiding m_body folds the description,
// details and run button away together.
DevScenarioCard::DevScenarioCard(const DevScenario &scenario, QWidget *parent)
    : QFrame(parent)
    , m_header(new QWidget(this))
    , m_expand(new QToolButton(m_header))
    , m_body(new QWidget(this))
    , m_outcome(new QLabel(m_header))
    , m_details(new QLabel(m_body))
    , m_run(new QPushButton(S::u(u"Запустити"_s), m_body))
{
    setObjectName(u"scenarioCard"_s);
    // The cards share one object name; this property is what tells them apart by scenario.
    setProperty("scenarioId", scenario.id);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(u"QFrame#scenarioCard { background: %1; border-radius: 10px; }"_s.arg(
        QColor(AppTheme::Colors::raised).name()));

    const QColor accent = accentOf(scenario.category);
    auto *icon = new QLabel(m_header);
    icon->setPixmap(scienceIcon(accent));
    auto *title = new QLabel(scenario.title, m_header);
    title->setObjectName(u"scenarioTitle"_s);
    title->setWordWrap(true);
    title->setStyleSheet(u"font-weight: bold;"_s);
    auto *category = new QLabel(categoryLabel(scenario.category), m_header);
    category->setObjectName(u"category"_s);
    category->setStyleSheet(colored(accent));
    m_outcome->setObjectName(u"outcome"_s);
    m_outcome->setWordWrap(true);
    m_expand->setObjectName(u"expand"_s);
    m_expand->setCheckable(true);
    m_expand->setAutoRaise(true);
    m_expand->setArrowType(Qt::RightArrow);
    // setExpanded sets the button's checked state itself, yet this does not loop: toggled is
    // emitted only when the state really changes.
    connect(m_expand, &QToolButton::toggled, this, &DevScenarioCard::setExpanded);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    auto *subtitle = new QHBoxLayout;
    subtitle->addWidget(category, 0, Qt::AlignTop);
    subtitle->addWidget(m_outcome, 1);
    texts->addLayout(subtitle);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addLayout(texts, 1);
    header->addWidget(m_expand, 0, Qt::AlignTop);
    // The header's labels let mouse events through to the header, where the filter sees them. The
    // arrow button keeps its own clicks, so one click does not toggle the tile twice.
    m_header->installEventFilter(this);

    auto *description = new QLabel(scenario.description, m_body);
    description->setObjectName(u"description"_s);
    description->setWordWrap(true);
    m_details->setObjectName(u"details"_s);
    m_details->setWordWrap(true);
    m_details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_run->setObjectName(u"runOne"_s);
    m_run->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    connect(m_run, &QPushButton::clicked, this, &DevScenarioCard::runRequested);
    auto *body = new QVBoxLayout(m_body);
    // The left margin of 24 + 6 = 30 pixels puts the body to the right of the icon, roughly under
    // the title.
    body->setContentsMargins(iconSize + 6, 0, 0, 0);
    body->addWidget(description);
    body->addWidget(m_details);
    body->addWidget(m_run, 0, Qt::AlignRight);
    // Matches the unchecked arrow button, which starts with a right arrow.
    m_body->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    showState(std::nullopt, false);
}

QString DevScenarioCard::categoryLabel(DevScenarioCategory category)
{
    switch (category) {
    case DevScenarioCategory::automatic:
        return u"AUTO"_s;
    case DevScenarioCategory::route:
        return u"Маршрут"_s;
    case DevScenarioCategory::correction:
        return u"Корекція"_s;
    case DevScenarioCategory::names:
        return u"Назви"_s;
    }
    Q_UNREACHABLE();
    return {};
}

// Can be called repeatedly with the same state. Without a result the outcome and details are
// hidden and their old texts stay behind unseen; the next result overwrites them.
void DevScenarioCard::showState(const std::optional<DevScenarioResult> &result, bool running)
{
    m_run->setEnabled(!running);
    m_outcome->setVisible(result.has_value());
    m_details->setVisible(result.has_value());
    if (!result)
        return;
    const QColor color(result->passed ? AppTheme::Colors::tertiary : AppTheme::Colors::error);
    m_outcome->setText((result->passed ? u"✓ "_s : u"✗ "_s) + result->summary);
    m_outcome->setStyleSheet(colored(color));
    // Details "a" and "b" become two lines, "· a" and "· b"; a result without details leaves the
    // label empty.
    QStringList lines;
    for (const QString &line : result->details)
        lines.append(u"· "_s + line);
    m_details->setText(lines.join(u'\n'));
}

bool DevScenarioCard::isExpanded() const
{
    return m_expand->isChecked();
}

void DevScenarioCard::setExpanded(bool expanded)
{
    // When this changes the state, toggled calls the method again with the same value, which does
    // no harm. The arrow and the body are still set here, so a call that changes nothing leaves
    // them consistent as well.
    m_expand->setChecked(expanded);
    m_expand->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

// A click anywhere on the header opens or closes the tile, as on its arrow.
bool DevScenarioCard::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on the release and consumes it; other events go on to the base class.
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        setExpanded(!isExpanded());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
