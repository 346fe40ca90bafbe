/*
 * Links a cargo card on a screen of two pages: a form, and a spinner shown while a task waits.
 * Scanning, typing and the automatic card are coroutines; a number from the first two ends in
 * settleLink, which closes the screen or posts a notice, while the third closes it directly.
 * Closing, by the back button too, goes through finish, which emits the result and pops the
 * navigator once. m_session keeps its starting value: the linked session leaves through the
 * finished signal.
 */
#include "cargo_card_scan_screen.h"

#include "core/l10n/read_notice.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "core/recognition/cargo_card_scan_service.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/platform/desktop_image_picker.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using namespace std::chrono_literals;

constexpr int cardPhotoQuality = 90;

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(name);
    return made;
}

} // namespace

// The header declares m_ownPicker ahead of m_services, and members are built in that order, so the
// picker exists by the time m_services binds a reference to it.
CargoCardScanScreen::CargoCardScanScreen(AuthSession session, WindowServices services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_ownPicker(std::make_unique<DesktopImagePicker>(this))
    , m_session(std::move(session))
    , m_services{services.cards, services.cardScan, *m_ownPicker}
    , m_navigator(services.navigator)
    , m_bar(new AppBar(u"🪪 Cargo Card"_s, this))
    , m_pages(new QStackedWidget(this))
    , m_number(new QLineEdit(this))
{
    Notices &notices = services.notices;
    // Failures stay up for 4 s, plain notices for the default time. With notices as the context,
    // the connection ends when either side is destroyed.
    connect(this, &CargoCardScanScreen::notice, &notices,
            [&notices](const QString &text, NoticeTone tone) {
                notices.post(text, tone == NoticeTone::failure ? 4s : Notices::defaultDuration);
            });
    build();
}

// Uses the caller's picker, so m_ownPicker stays null. The notice signal is not connected here:
// the caller has to listen to it for the texts to be shown.
CargoCardScanScreen::CargoCardScanScreen(AuthSession session, Services services,
                                         ScreenNavigator &navigator, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_services(services)
    , m_navigator(navigator)
    , m_bar(new AppBar(u"🪪 Cargo Card"_s, this))
    , m_pages(new QStackedWidget(this))
    , m_number(new QLineEdit(this))
{
    build();
}

CargoCardScanScreen::~CargoCardScanScreen() = default;

void CargoCardScanScreen::build()
{
    setObjectName(u"cargoCardScanScreen"_s);
    setStyleSheet(u"#cargoCardScanScreen { background: #121212; color: white; }"_s);
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, this,
            [this] { finish(std::nullopt); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_bar);
    outer->addWidget(m_pages, 1);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    const QString current = m_session.cargoCard() ? m_session.cargoCard()->cardNumber : QString();
    if (!current.isEmpty()) {
        auto *box = new QLabel(u"Поточна картка: "_s + current, content);
        box->setObjectName(u"currentCard"_s);
        box->setAlignment(Qt::AlignCenter);
        box->setStyleSheet(u"background: #1b5e20; padding: 12px; border-radius: 8px;"_s);
        column->addWidget(box);
    }
    auto *intro = new QLabel(
        u"Відскануйте Cargo Card один раз.\n"_s + S::u(u"Номер залишається назавжди."_s), content);
    intro->setAlignment(Qt::AlignCenter);
    column->addWidget(intro);
    auto *scan = button(u"scanCard"_s, S::u(u"📷 СКАНУВАТИ КАРТКУ"_s), content);
    auto *gallery = button(u"galleryCard"_s, S::u(u"📎 Фото з галереї"_s), content);
    m_number->setObjectName(u"cardNumber"_s);
    m_number->setPlaceholderText(S::u(u"Або номер CC…"_s));
    auto *confirm = button(u"confirmNumber"_s, S::u(u"Підтвердити номер"_s), content);
    confirm->setFlat(true);
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    auto *automatic = button(u"automaticCard"_s, u"Автовидача CC{телефон}"_s, content);
    automatic->setFlat(true);
    automatic->setStyleSheet(u"color: grey;"_s);
    for (QWidget *widget : {static_cast<QWidget *>(scan), static_cast<QWidget *>(gallery),
                            static_cast<QWidget *>(m_number), static_cast<QWidget *>(confirm),
                            static_cast<QWidget *>(divider), static_cast<QWidget *>(automatic)})
        column->addWidget(widget);
    column->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto *spinner = new QProgressBar(this);
    spinner->setObjectName(u"spinner"_s);
    // Equal bounds of zero turn the bar into an indeterminate busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    auto *waiting = new QWidget(this);
    auto *centred = new QVBoxLayout(waiting);
    centred->addStretch();
    centred->addWidget(spinner, 0, Qt::AlignCenter);
    centred->addStretch();
    // The order fixes the page indexes: the form is 0 and the waiting page 1, which isBusy and
    // setBusy rely on.
    m_pages->addWidget(scroll);
    m_pages->addWidget(waiting);

    // All four buttons sit on the form page, so they are out of reach while the waiting page is up
    // and cannot start a second task.
    connect(scan, &QPushButton::clicked, this, [this] { launch(scanFrom(ImageSource::camera)); });
    connect(gallery, &QPushButton::clicked, this,
            [this] { launch(scanFrom(ImageSource::gallery)); });
    connect(confirm, &QPushButton::clicked, this, [this] { launch(linkTyped()); });
    connect(automatic, &QPushButton::clicked, this, [this] { launch(takeAutomaticCard()); });
}

bool CargoCardScanScreen::isBusy() const
{
    return m_pages->currentIndex() == 1;
}

void CargoCardScanScreen::setBusy(bool busy)
{
    m_pages->setCurrentIndex(busy ? 1 : 0);
}

// Picks a photo, reads a number from it and links that number, with the waiting page up
// throughout. Each early exit has to switch back to the form itself; the full path leaves that to
// settleLink.
LaunchedTask CargoCardScanScreen::scanFrom(ImageSource source)
{
    setBusy(true);
    auto picking = m_services.picker.pickImage(source, cardPhotoQuality);
    const PickedImage picked = co_await picking;
    if (picked.failed()) {
        setBusy(false);
        Q_EMIT notice(u"Помилка скану: "_s + picked.error, NoticeTone::plain);
        co_return;
    }
    // Neither an error nor a path means nothing was picked, so the form returns without a notice.
    if (!picked.path) {
        setBusy(false);
        co_return;
    }
    auto reading = m_services.cardScan.scanFromImagePath(*picked.path);
    const std::optional<QString> number = co_await reading;
    if (!number) {
        setBusy(false);
        Q_EMIT notice(S::u(u"Не знайдено номер. Сфотографуйте QR або CC… на картці."_s),
                      NoticeTone::plain);
        co_return;
    }
    auto linking = m_services.cards.enrichSessionWithScannedCard(*number, m_session);
    const CargoCardService::Link link = co_await linking;
    settleLink(link);
}

LaunchedTask CargoCardScanScreen::linkTyped()
{
    const QString typed = m_number->text().trimmed();
    // A number found within the text wins; otherwise the trimmed text is tried in upper case. If
    // the parser finds nothing in "cc12", "CC12" is sent on.
    const QString number
        = CargoCardScanService::parseCardNumberFromText(typed).value_or(typed.toUpper());
    if (number.isEmpty())
        co_return;
    setBusy(true);
    auto linking = m_services.cards.enrichSessionWithScannedCard(number, m_session);
    const CargoCardService::Link link = co_await linking;
    settleLink(link);
}

// There is no link outcome to settle on this path: the screen closes with whatever session the
// service returns.
LaunchedTask CargoCardScanScreen::takeAutomaticCard()
{
    setBusy(true);
    auto enriching = m_services.cards.enrichSession(m_session);
    const AuthSession enriched = co_await enriching;
    setBusy(false);
    finish(enriched);
}

// Only a linked card closes the screen; the other outcomes return to the form, where a typed
// number is still in its field. The switch has no default, so a new outcome without its own case
// would end with no notice.
void CargoCardScanScreen::settleLink(const CargoCardService::Link &link)
{
    setBusy(false);
    switch (link.outcome) {
    case CargoCardService::LinkOutcome::linked:
        finish(link.session);
        return;
    case CargoCardService::LinkOutcome::notACardNumber:
        Q_EMIT notice(S::u(u"Картку з таким номером не знайдено"_s), NoticeTone::failure);
        return;
    case CargoCardService::LinkOutcome::lookupFailed:
        Q_EMIT notice(ReadNotice::couldNotLoad(), NoticeTone::failure);
        return;
    case CargoCardService::LinkOutcome::refused:
        Q_EMIT notice(S::u(u"Картка вже прив'язана до іншого водія"_s), NoticeTone::failure);
        return;
    }
}

void CargoCardScanScreen::finish(const std::optional<AuthSession> &linked)
{
    // The first call wins: a later one, such as a link settling after the back button was used,
    // neither emits nor pops again.
    if (std::exchange(m_finished, true))
        return;
    // Listeners get the result before the pop takes the screen away.
    Q_EMIT finished(linked);
    m_navigator.pop();
}
