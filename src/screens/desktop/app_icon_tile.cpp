/*
 * Draws one app of the home grid as a framed column of icon, title and subtitle, with a count
 * badge floating over the icon. The texts and the badge are set once in the constructor from the
 * tile's own copy of the app. Afterwards only the frame, which follows the mouse through m_hovered
 * and paintFrame(), and the badge's position, which follows the width, change. Releasing a mouse
 * button on the tile emits a signal with the app's id and leaves the opening to the receiver.
 */
#include "app_icon_tile.h"

#include "screens/theme/app_theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Style sheets take the alpha here as 0 to 255, so the opacity of 0 to 1 is scaled and rounded:
// 0.18 gives 45.9 and thus 46.
QString rgba(const QColor &color, double opacity)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(opacity * 255));
}

} // namespace

AppIconTile::AppIconTile(const DeskApp &app, QWidget *parent)
    : QFrame(parent)
    , m_app(app)
    , m_badge(new QLabel(this))
{
    setObjectName(u"appTile"_s);
    setCursor(Qt::PointingHandCursor);
    auto *icon = new QLabel(m_app.icon, this);
    icon->setObjectName(u"appIcon"_s);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(64, 64);
    icon->setStyleSheet(
        u"QLabel#appIcon { font-size: 30px; color: %1; background: %2;"
        " border-radius: 16px; }"_s.arg(m_app.color.name(), rgba(m_app.color, 0.18)));
    auto *title = new QLabel(m_app.title, this);
    title->setObjectName(u"appTitle"_s);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setStyleSheet(u"font-weight: bold;"_s);
    auto *subtitle = new QLabel(m_app.subtitle, this);
    subtitle->setObjectName(u"appSubtitle"_s);
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    subtitle->setStyleSheet(u"color: #9E9E9E; font-size: 11px;"_s);

    m_badge->setObjectName(u"appBadge"_s);
    m_badge->setText(badgeText(m_app.badgeCount));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(u"QLabel#appBadge { background: %1; color: %2; font-size: 11px;"
                           " font-weight: bold; border-radius: 9px; padding: 1px 6px; }"_s.arg(
                               AppTheme::cssColor(AppTheme::Boxes::badge.ground),
                               AppTheme::cssColor(AppTheme::Boxes::badge.text)));
    // A count of 0 or less hides the badge explicitly, and it is this explicit hiding that
    // shownBadge() tests.
    m_badge->setVisible(m_app.badgeCount > 0);
    // The badge is in no layout, so it has to take its size from its text here.
    m_badge->adjustSize();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 10);
    column->setSpacing(6);
    // This stretch and the one after the subtitle share the spare height, which keeps the content
    // vertically centred.
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addStretch();
    // The badge was created before the other labels and would lie beneath them without this.
    m_badge->raise();
    paintFrame();
}

QString AppIconTile::badgeText(int count)
{
    if (count <= 0)
        return {};
    return count >= 100 ? u"99+"_s : QString::number(count);
}

QString AppIconTile::shownBadge() const
{
    // A tile put on a shown grid is shown only once its parent's layout gets to it; the badge is
    // the tile's own whether that has happened yet or not.
    return m_badge->isHidden() ? QString() : m_badge->text();
}

// Qt sends the release to the widget that was pressed, even when the pointer has left it. The
// check on the tile's area therefore lets the user cancel by dragging away before letting go.
void AppIconTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        Q_EMIT openRequested(m_app.id);
    else if (event->button() == Qt::RightButton)
        Q_EMIT openHereRequested(m_app.id);
}

void AppIconTile::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    // Set before paintFrame(), which reads the flag to choose the style.
    m_hovered = true;
    paintFrame();
}

void AppIconTile::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    paintFrame();
}

// The selector names the tile itself. A style sheet also reaches child widgets, and QLabel derives
// from QFrame, so a bare QFrame rule would give every label a border as well.
void AppIconTile::paintFrame()
{
    setStyleSheet(m_hovered ? u"QFrame#appTile { background: #2E2E2E; border: 2px solid %1;"
                              " border-radius: 14px; }"_s.arg(rgba(m_app.color, 0.7))
                            : u"QFrame#appTile { background: #1E1E1E; border: 1px solid #333333;"
                              " border-radius: 14px; }"_s);
}

// The badge is positioned by hand from the centre of the tile. At a width of 140 it starts at x =
// 70 + 22 = 92, while the centred 64-pixel icon ends at 102, so the two overlap by 10 pixels.
void AppIconTile::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // On the icon square's top right corner.
    m_badge->move(width() / 2 + 22, 4);
}
