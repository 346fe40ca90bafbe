/*
 * Shows the ways to navigate to one target as a sheet of buttons at the bottom of the parent's
 * window. show creates the sheet, opens it without blocking, waits through dialogFinished and then
 * schedules its deletion. The link and copy buttons act first and then accept; show ignores the
 * result code, so its completion does not tell which choice was made. The launcher is held by
 * reference and must outlive the sheet.
 */
#include "navigation_picker_sheet.h"

#include "awaited_dialog.h"
#include "core/l10n/s.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the button and the layout places it; it is returned so that the caller can
// connect it.
QPushButton *addButton(QVBoxLayout *layout, const QString &text, const QString &name,
                       QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

} // namespace

NavigationPickerSheet::NavigationPickerSheet(NavigationLauncher &launcher, NavigationTarget target,
                                             NoticeSink showNotice, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
    , m_target(std::move(target))
    , m_showNotice(std::move(showNotice))
{
    // The style sheet below selects by this name, so its colours stay within this sheet.
    setObjectName(u"navigationSheet"_s);
    setStyleSheet(u"QDialog#navigationSheet { background: #1c1f24; }"
                  "QDialog#navigationSheet QLabel { color: #eceff4; }"_s);
    auto *layout = new QVBoxLayout(this);
    // The target parameter was moved from, so the member is read from here on.
    const QString title = S::fmt(u"nav_to_label"_s, {{u"label"_s, m_target.label}},
                                 u"🧭 Навігація до: {label}"_s);
    setWindowTitle(title);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(u"title"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *hint = new QLabel(S::u(u"На компʼютері немає turn-by-turn для вантажівки. Відкрийте "
                                 "OsmAnd у браузері або скопіюйте координати. Google Maps — лише "
                                 "адреса / супутник."_s),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    if (m_target.hasPosition()) {
        auto *coordinates = new QLabel(NavigationLauncher::coordinatesText(m_target), this);
        coordinates->setObjectName(u"coordinates"_s);
        coordinates->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(coordinates);
    }
    connect(addButton(layout, S::u(u"Відкрити OsmAnd (веб)"_s), u"osmandButton"_s, this),
            &QPushButton::clicked, this, &NavigationPickerSheet::openOsmAnd);
    // Without a position there is nothing to copy; copyCoordinates relies on this and does not
    // check again.
    if (m_target.hasPosition()) {
        connect(addButton(layout, S::u(u"Скопіювати координати"_s), u"copyButton"_s, this),
                &QPushButton::clicked, this, &NavigationPickerSheet::copyCoordinates);
    }
    connect(addButton(layout, S::u(u"📍 Адреса в Google Maps"_s), u"googleButton"_s, this),
            &QPushButton::clicked, this, &NavigationPickerSheet::openGoogle);
    connect(addButton(layout, S::u(u"Скасувати"_s), u"cancelButton"_s, this), &QPushButton::clicked,
            this, &QDialog::reject);
}

QCoro::Task<> NavigationPickerSheet::show(QWidget *parent, NavigationLauncher &launcher,
                                          NavigationTarget target, NoticeSink showNotice)
{
    // The sheet is a child of parent and can be destroyed with it during the wait; the guard then
    // skips deleteLater.
    const QPointer<NavigationPickerSheet> sheet
        = new NavigationPickerSheet(launcher, target, showNotice, parent);
    sheet->open();
    auto finished = dialogFinished(sheet);
    co_await finished;
    if (sheet)
        sheet->deleteLater();
}

// A bottom sheet: the parent window's width, at its bottom edge.
void NavigationPickerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr) {
        // The geometry of a window is in screen coordinates, which is what move expects for a
        // dialog.
        const QRect area = host->geometry();
        resize(area.width(), sizeHint().height());
        // Uses the new height, so it has to follow resize: a host bottom of 799 and a sheet 300
        // high give a top of 499.
        move(area.left(), area.bottom() - height());
    }
}

void NavigationPickerSheet::openOsmAnd()
{
    // The web map is opened only for a known position; a target without one takes the other call.
    if (m_target.hasPosition())
        m_launcher.openOsmAndWebMap(m_target);
    else
        m_launcher.openOsmAndTruck(m_target);
    accept();
}

void NavigationPickerSheet::copyCoordinates()
{
    QGuiApplication::clipboard()->setText(NavigationLauncher::coordinatesText(m_target));
    // Calling an empty std::function throws, so without a sink the copy goes unannounced.
    if (m_showNotice)
        m_showNotice(S::u(u"Координати скопійовано"_s));
    accept();
}

void NavigationPickerSheet::openGoogle()
{
    m_launcher.openGooglePlace(m_target);
    accept();
}
