/*
 * Builds an overlay as large as its screen, with a fixed-width panel at the left, and keeps it
 * hidden until open(). The constructor fills one scrolling column from top to bottom, then
 * connects the tiles found in it to close(). While shown, an event filter on the screen keeps the
 * overlay at the screen's size; presses that reach the overlay close it when they fall beside the
 * panel. The drawer keeps a reference to the locale service and redraws the language line when
 * that service reports a change, so the service must outlive it.
 */
#include "app_side_drawer.h"

#include "core/l10n/locale_service.h"
#include "core/l10n/s.h"
#include "drawer_tile.h"
#include "screen_navigator.h"
#include "screens/l10n/language_picker_button.h"
#include "screens/theme/app_theme.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int panelWidth = 304;

} // namespace

AppSideDrawer::AppSideDrawer(const AuthSession &session, const QList<QWidget *> &items,
                             const std::optional<QString> &subtitle, Services services,
                             QWidget *screen)
    : QWidget(screen)
    , m_locale(services.locale)
    , m_panel(new QFrame(this))
    , m_items(items)
{
    setObjectName(u"sideDrawer"_s);
    // The screen behind dims while the drawer is open; a click there closes it.
    setAttribute(Qt::WA_StyledBackground);
    // Limited to this object's name, so that the half-transparent black (128 of 255) does not tint
    // the panel's children as well.
    setStyleSheet(u"QWidget#sideDrawer { background: rgba(0, 0, 0, 128); }"_s);
    m_panel->setObjectName(u"drawerPanel"_s);
    m_panel->setStyleSheet(u"QFrame#drawerPanel { background: %1; }"_s.arg(
        QColor::fromRgba(AppTheme::Colors::surface).name()));
    m_panel->setFixedWidth(panelWidth);

    // Made without a parent: the scroll area takes ownership of the column below, and the column's
    // layout makes the column the parent of each entry put into it.
    auto *column = new QWidget;
    auto *entries = new QVBoxLayout(column);
    entries->setContentsMargins(0, 0, 0, 8);
    entries->setSpacing(0);
    entries->addWidget(buildHeader(session, subtitle));
    for (QWidget *item : std::as_const(m_items))
        entries->addWidget(item);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(u"color: #4A4A4A;"_s);
    entries->addWidget(divider);
    entries->addWidget(buildLanguageRow(services.languages));
    // services is this constructor's own copy and ends with it, so the action captures a pointer
    // to the navigator itself. The navigator must live as long as the tile can be chosen.
    ScreenNavigator *const navigator = &services.navigator;
    m_signOut = tile(
        u"⎋"_s, S::u(u"Вийти"_s), [navigator] { navigator->requestSignOut(); },
        QColor::fromRgba(AppTheme::Colors::error));
    m_signOut->setObjectName(u"drawerSignOut"_s);
    entries->addWidget(m_signOut);
    entries->addStretch();

    auto *scroll = new QScrollArea(m_panel);
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Entries wrap their texts to the panel's width rather than scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(scroll);

    // Must run after the entries are in the column. The search is recursive, so tiles inside the
    // caller's sections and the sign-out tile close the drawer too; a tile added later would not.
    for (DrawerTile *entry : column->findChildren<DrawerTile *>())
        connect(entry, &DrawerTile::chosen, this, &AppSideDrawer::close);
    connect(&m_locale, &LocaleService::changed, this, &AppSideDrawer::showLanguage);
    screen->installEventFilter(this);
    // Hidden explicitly, so that showing the screen does not show the drawer; only open() does.
    hide();
}

DrawerTile *AppSideDrawer::tile(const QString &icon, const QString &label,
                                std::function<void()> action, std::optional<QColor> iconColor)
{
    // Has no parent yet: the caller owns the tile until a layout or a parent takes it.
    return new DrawerTile(icon, label, std::move(action), iconColor);
}

QWidget *AppSideDrawer::buildHeader(const AuthSession &session,
                                    const std::optional<QString> &subtitle)
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(16, 20, 16, 16);
    auto *product = new QLabel(u"Trabbet"_s, header);
    product->setStyleSheet(u"color: white; font-size: 20px; font-weight: bold;"_s);
    // A session without a name is shown by its phone with a plus before it: phone 123 gives
    // "+123".
    const QString who = session.name().isEmpty() ? u'+' + session.phone() : session.name();
    m_header = new QLabel(who, header);
    m_header->setObjectName(u"drawerUser"_s);
    m_header->setStyleSheet(u"color: #FFB300;"_s);
    layout->addWidget(product);
    layout->addWidget(m_header);
    if (subtitle) {
        auto *line = new QLabel(*subtitle, header);
        line->setObjectName(u"drawerSubtitle"_s);
        line->setStyleSheet(u"color: #90A4AE; font-size: 12px;"_s);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    return header;
}

QWidget *AppSideDrawer::buildLanguageRow(LanguageSwitch &languages)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 8, 8);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(S::u(u"Мова"_s), row);
    title->setStyleSheet(u"color: white;"_s);
    m_language = new QLabel(row);
    m_language->setObjectName(u"drawerLanguage"_s);
    m_language->setStyleSheet(u"color: #90A4AE; font-size: 12px;"_s);
    texts->addWidget(title);
    texts->addWidget(m_language);
    layout->addLayout(texts, 1);
    auto *picker = new LanguagePickerButton(languages, row);
    picker->setStyleSheet(u"color: rgba(255, 255, 255, 179); font-weight: bold;"_s);
    layout->addWidget(picker);
    // Fills the line for the first time, so it has to follow the creation of m_language.
    showLanguage();
    return row;
}

void AppSideDrawer::showLanguage()
{
    // The phone sign marks a language that comes from the device; a language chosen in the app is
    // shown by its code alone.
    m_language->setText(m_locale.overrideCode() ? m_locale.displayCode()
                                                : u"📱 "_s + m_locale.deviceResolvedDisplayCode());
}

QString AppSideDrawer::header() const
{
    return m_header->text();
}

QString AppSideDrawer::languageLine() const
{
    return m_language->text();
}

void AppSideDrawer::open()
{
    // Resizes are ignored while the drawer is hidden, so its size is brought up to date before it
    // appears.
    fitScreen();
    show();
    // Puts the drawer above sibling widgets that the screen created after it.
    raise();
}

void AppSideDrawer::close()
{
    // Hides QWidget::close(): the drawer is only hidden, with no close event, and can be opened
    // again.
    hide();
}

void AppSideDrawer::fitScreen()
{
    // The screen's rect starts at 0,0, which is what a child's geometry is measured from.
    setGeometry(parentWidget()->rect());
    m_panel->setGeometry(0, 0, panelWidth, height());
}

bool AppSideDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        fitScreen();
    // The event is only observed: the base filter returns false, so the screen still handles its
    // own resize.
    return QWidget::eventFilter(watched, event);
}

void AppSideDrawer::mousePressEvent(QMouseEvent *event)
{
    // Both are in the drawer's coordinates. With a panel 304 wide, a press at x = 303 is inside
    // and one at x = 304 closes the drawer.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
    // Accepted in either case, so that the press does not go on to the screen behind.
    event->accept();
}
