/*
 * Shows a company's chat thread with a composer, over a controller that holds the messages, the
 * right to post and the photos waiting to go. Its changed signal redraws the title, status,
 * composer and photo strip, while messagesRead rebuilds the bubbles and scrolls to the end. A
 * photo goes from the source sheet to the picker and then to the controller's pending list. The
 * constructor runs build() first, as it creates the thread layout, then connects the controller,
 * starts it and draws the first state.
 */
#include "fleet_chat_screen.h"

#include "chat_composer_field.h"

#include "core/fleet_chat/fleet_chat_bubble.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "screens/cargo/media_source_sheet.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/platform/desktop_image_picker.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int photoSide = 120;
constexpr int pendingSide = 64;
constexpr double bubbleWidthShare = 0.72;

// Kind::other leaves the switch and gets the grey below, as would a value outside the enum. There
// is no default label, so the compiler can warn when a new kind has no colour.
QString bubbleBackground(FleetChatBubble::Kind kind)
{
    using Kind = FleetChatBubble::Kind;
    switch (kind) {
    case Kind::system:
        return u"#37474F"_s;
    case Kind::autoReport:
        return u"#1B5E20"_s;
    case Kind::planningTask:
        return u"#0D47A1"_s;
    case Kind::photo:
        return u"#4A148C"_s;
    case Kind::own:
        return u"#33691E"_s;
    case Kind::other:
        break;
    }
    return u"#424242"_s;
}

// A label of text written by a user (a message, a name, a thread label): shown as written, never
// read as markup that could draw, link or load anything.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // By default QLabel guesses whether a text is rich, so the plain format is set before the
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *officeBadge(const QString &sign, QWidget *parent)
{
    QLabel *badge = plainLabel(sign, parent);
    badge->setObjectName(u"officeSign"_s);
    badge->setAlignment(Qt::AlignCenter);
    // The radius of 14 below is half this side, which makes the badge a circle; change them
    // together.
    badge->setFixedSize(28, 28);
    badge->setStyleSheet(
        u"background: #FFB300; color: #212121; border-radius: 14px; font-weight: bold;"_s);
    return badge;
}

} // namespace

// One file of a message: a photo as its picture once it loaded (a dark box with a broken-image
// mark when it could not), another file (a report's PDF or CSV) as its kind and name; a click
// hands the address to the controller, which decides whether it opens.
class ChatPhotoThumbnail final : public QToolButton
{
public:
    ChatPhotoThumbnail(FleetChatController &chat, const QString &address, QWidget *parent)
        : QToolButton(parent)
        , m_address(address)
    {
        setObjectName(u"chatPhoto"_s);
        setFixedSize(photoSide, photoSide);
        setIconSize(QSize(photoSide, photoSide));
        // The lambdas outlive the constructor, so they copy a pointer to the controller.
        FleetChatController *const controller = &chat;
        connect(this, &QToolButton::clicked, this,
                [controller, address] { controller->openFile(QUrl(address)); });
        // Each loaded photo is announced to every thumbnail, which compares the address with its
        // own; a photo in two messages therefore appears in both. The connection ends with the
        // thumbnail, so rebuilt bubbles leave none behind.
        connect(controller, &FleetChatController::photoLoaded, this,
                [this, controller](const QString &loaded) {
                    if (loaded == m_address)
                        showPhoto(*controller);
                });
        // Drawn at once as well: an image already held appears now, otherwise a waiting mark
        // stands until photoLoaded comes.
        showPhoto(chat);
    }

private:
    void showPhoto(FleetChatController &chat)
    {
        // Other files never ask for an image. One named report.pdf shows "PDF" under the page
        // mark, with the whole name in the tooltip.
        if (!FleetChatController::isPicture(m_address)) {
            const QString name = FleetChatController::fileName(m_address);
            setText(u"📄\n"_s + QFileInfo(name).suffix().toUpper());
            setToolTip(name);
            setStyleSheet(u"background: #263238; color: #ECEFF1; font-size: 20px;"_s);
            return;
        }
        // A null image means that it is not there yet or could not be loaded; failedPhoto() below
        // tells the two apart.
        const QImage image = chat.photo(m_address);
        if (!image.isNull()) {
            // The longer side becomes 120: a photo of 400 × 200 is drawn at 120 × 60.
            setIcon(QPixmap::fromImage(
                image.scaled(photoSide, photoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            // Clears the waiting mark and the dark box of an earlier drawing.
            setText({});
            setStyleSheet({});
            return;
        }
        setText(chat.failedPhoto(m_address) ? u"⛔"_s : u"…"_s);
        setStyleSheet(u"background: #212121; color: #9E9E9E; font-size: 28px;"_s);
    }

    QString m_address;
};

// Works with the picker from the services, or with a desktop one of its own when none is given.
// m_picker may refer to what m_ownPicker holds, so m_ownPicker has to be declared before it in the
// class. m_thread stays null until build() sets it.
FleetChatScreen::FleetChatScreen(AuthSession session, bool planningMode, const Services &services,
                                 ScreenNavigator *navigator, QWidget *parent)
    : QWidget(parent)
    , m_ownPicker(services.picker ? nullptr : std::make_unique<DesktopImagePicker>(this))
    , m_picker(services.picker ? *services.picker : *m_ownPicker)
    , m_notices(services.notices)
    , m_controller(new FleetChatController(std::move(session), planningMode, services.chat, this))
    , m_bar(new AppBar(QString(), this))
    , m_info(new QLabel(this))
    , m_status(new QLabel(this))
    , m_scroll(new QScrollArea(this))
    , m_thread(nullptr)
    , m_pendingStrip(new QWidget(this))
    , m_pendingRow(new QHBoxLayout(m_pendingStrip))
    , m_readOnly(new QLabel(S::u(u"Лише читання — додайте телефон у Admin → 💬 Група"_s), this))
    , m_photoButton(new QToolButton(this))
    , m_field(new ChatComposerField(this))
    , m_sendButton(new QPushButton(this))
{
    setObjectName(u"fleetChat"_s);
    build(navigator);
    connect(m_controller, &FleetChatController::changed, this, &FleetChatScreen::showState);
    // Kept apart from showState(), which runs on each changed signal: rebuilding there would
    // recreate all bubbles and pull the reader to the end at every change of the composer.
    connect(m_controller, &FleetChatController::messagesRead, this, [this] {
        showMessages();
        scrollToEnd();
    });
    connect(m_controller, &FleetChatController::notice, this, &FleetChatScreen::tell);
    connect(m_controller, &FleetChatController::fileNotOpened, this, [this](const QString &path) {
        // The user opens it himself: the notice stays long enough to read where it lies.
        m_notices.post(S::u(u"Файл збережено, але не вдалося відкрити"_s) + u":\n"_s
                           + QDir::toNativeSeparators(path),
                       std::chrono::seconds(10), NoticeTone::warning);
    });
    // The text leaves the field only once it is posted; after a failure it stays and can be sent
    // again.
    connect(m_controller, &FleetChatController::posted, this, [this](bool ok) {
        if (ok)
            m_field->clear();
    });
    // Started after the connections, so that no signal is missed. showState() then draws the state
    // as it stands, even if start() has signalled nothing.
    m_controller->start();
    showState();
}

// Defined here, where the included headers give the complete types that a unique_ptr member needs
// to delete what it holds.
FleetChatScreen::~FleetChatScreen() = default;

void FleetChatScreen::build(ScreenNavigator *navigator)
{
    // Without a navigator there is nothing to go back to, and the bar gets no back button.
    if (navigator) {
        connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, navigator,
                &ScreenNavigator::pop);
    }
    auto *refresh = new QToolButton(m_bar);
    refresh->setObjectName(u"chatRefresh"_s);
    refresh->setText(u"⟳"_s);
    refresh->setToolTip(S::u(u"Оновити"_s));
    connect(refresh, &QToolButton::clicked, this, [this] { m_controller->refresh(); });
    m_bar->addAction(refresh);

    m_info->setObjectName(u"chatInfo"_s);
    m_info->setWordWrap(true);
    m_info->setStyleSheet(u"color: #9E9E9E; font-size: 12px; padding: 4px 12px;"_s);
    m_status->setObjectName(u"chatStatus"_s);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setStyleSheet(u"color: #BDBDBD; padding: 16px;"_s);

    auto *threadHost = new QWidget(m_scroll);
    m_thread = new QVBoxLayout(threadHost);
    // Stays the last item: showMessages() inserts rows before it and clears down to it, and
    // bubbles() skips it as it has no widget. It also keeps a short thread at the top of the area.
    m_thread->addStretch(1);
    m_scroll->setWidget(threadHost);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);

    m_pendingStrip->setObjectName(u"pendingPhotos"_s);
    m_pendingRow->setContentsMargins(8, 4, 8, 4);
    m_readOnly->setObjectName(u"chatReadOnly"_s);
    m_readOnly->setWordWrap(true);
    m_readOnly->setStyleSheet(u"color: #FFB300; padding: 4px 12px;"_s);

    m_photoButton->setObjectName(u"chatPhotoButton"_s);
    m_photoButton->setText(u"📷"_s);
    m_photoButton->setToolTip(S::u(u"Додати фото"_s));
    connect(m_photoButton, &QToolButton::clicked, this, [this] { launch(choosePhoto()); });
    m_field->setObjectName(u"chatField"_s);
    m_sendButton->setObjectName(u"chatSend"_s);
    // Shared by the button and by Enter in the field, so both send the same way; the text is read
    // at the moment of sending.
    const auto send = [this] { m_controller->send(m_field->toPlainText()); };
    connect(m_sendButton, &QPushButton::clicked, this, send);
    connect(m_field, &ChatComposerField::submitted, this, send);

    auto *composer = new QHBoxLayout;
    composer->setContentsMargins(8, 4, 8, 8);
    composer->addWidget(m_photoButton);
    // The field fixes its own height as the text grows. Aligned to the bottom, it keeps its lower
    // edge in place and grows upwards.
    composer->addWidget(m_field, 1, Qt::AlignBottom);
    composer->addWidget(m_sendButton);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_info);
    column->addWidget(m_status);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_pendingStrip);
    column->addWidget(m_readOnly);
    column->addLayout(composer);
}

void FleetChatScreen::showState()
{
    const FleetChatController &chat = *m_controller;
    m_bar->setTitle(chat.title());
    const QStringList planners = chat.config().plannerPhones;
    m_info->setText(
        planners.isEmpty()
            ? u"Ворота · контейнер · шасі — звіти з номерами автоматично\n"_s
                + S::u(u"📷 Фото — кнопка зліва · WhatsApp — дубль (Admin → Звітність)"_s)
            : QString(S::u(u"Планери в чаті"_s) + u": "_s + QString::number(planners.size())
                      + u" · "_s + S::u(u"один тред компанії"_s)));
    // The order sets what wins: loading over a failed read, and a failed read over an empty
    // thread. When none applies, the old text stays in the label, but the same three tests hide it
    // below.
    if (chat.loading())
        m_status->setText(S::u(u"Завантаження…"_s));
    else if (chat.readFailed())
        m_status->setText(S::u(u"Не вдалося оновити чат — показано останнє завантажене."_s));
    else if (chat.messages().isEmpty())
        m_status->setText(
            u"Поки порожньо.\nПРИБУВ / взяв контейнер / підчепив шасі — з'явиться тут."_s);
    m_status->setVisible(chat.loading() || chat.readFailed() || chat.messages().isEmpty());
    // Hidden only while loading, so after a failed read the messages already held stay in view
    // under the status.
    m_scroll->setVisible(!chat.loading());

    const bool mayPost = chat.canPost();
    // Sending blocks the composer but does not bring up the read-only line, which depends on the
    // right to post alone. With the field disabled, nothing can be typed that the clearing after a
    // successful post would wipe out.
    const bool composing = mayPost && !chat.sending();
    m_readOnly->setVisible(!mayPost);
    m_photoButton->setEnabled(composing);
    m_field->setEnabled(composing);
    m_sendButton->setEnabled(composing);
    m_field->setPlaceholderText(!mayPost ? S::u(u"Лише читання"_s)
                                    : chat.planning()
                                    ? S::u(u"Завдання для водія…"_s)
                                    : S::u(u"Повідомлення або підпис до фото…"_s));
    m_sendButton->setText(chat.sending() ? u"⏳"_s : chat.planning() ? u"📋"_s : u"➤"_s);
    showPending();
}

// Gives the message rows from top to bottom, leaving out layout items without a widget.
QList<QWidget *> FleetChatScreen::bubbles() const
{
    QList<QWidget *> shown;
    for (int i = 0; i < m_thread->count(); ++i) {
        if (QWidget *row = m_thread->itemAt(i)->widget())
            shown << row;
    }
    return shown;
}

// Rebuilds the thread from scratch: old rows are deleted with all they contain, and each message
// is inserted just before the trailing stretch, so the rows keep the controller's order.
void FleetChatScreen::showMessages()
{
    while (m_thread->count() > 1) {
        QLayoutItem *item = m_thread->takeAt(0);
        delete item->widget();
        delete item;
    }
    const FleetChatController &chat = *m_controller;
    // Read at each rebuild, so a resize counts from the next one. A screen 1000 wide allows
    // bubbles of 720; one of 250 gives 180, which is raised to 200 below.
    const int maxWidth = int(width() * bubbleWidthShare);
    for (const ChatMessage &message : chat.messages()) {
        // The phone, config and company decide whose message this is and how it looks; the rest of
        // the loop only turns that into widgets.
        const FleetChatBubble look = FleetChatBubble::of(message, chat.session().phone(),
                                                         chat.config(), chat.session().companyId());
        auto *row = new QWidget;
        row->setObjectName(u"chatBubble"_s);
        row->setProperty("own", look.own);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 4, 2);
        auto *bubble = new QWidget(row);
        bubble->setObjectName(u"bubbleBody"_s);
        bubble->setAttribute(Qt::WA_StyledBackground);
        bubble->setMaximumWidth(qMax(200, maxWidth));
        // The rule is bound to the bubble's object name, so the labels and thumbnails inside do
        // not take on its background and rounded corners.
        bubble->setStyleSheet(u"#bubbleBody { background: %1; border-radius: 10px; }"_s.arg(
            bubbleBackground(look.kind)));
        auto *content = new QVBoxLayout(bubble);
        if (!look.officeCaption.isEmpty()) {
            QLabel *caption = plainLabel(look.officeCaption, bubble);
            caption->setObjectName(u"officeCaption"_s);
            caption->setStyleSheet(u"color: #FFB300; font-size: 10px;"_s);
            content->addWidget(caption);
        }
        QLabel *header = plainLabel(look.header, bubble);
        header->setObjectName(u"bubbleHeader"_s);
        header->setStyleSheet(u"color: #E0E0E0; font-size: 11px;"_s);
        content->addWidget(header);
        // A message without a body gets no label, so no empty line stands between the header and
        // the files.
        if (look.body) {
            QLabel *body = plainLabel(*look.body, bubble);
            body->setObjectName(u"bubbleText"_s);
            body->setWordWrap(true);
            body->setTextInteractionFlags(Qt::TextSelectableByMouse);
            body->setStyleSheet(u"color: white;"_s);
            content->addWidget(body);
        }
        for (const QString &address : look.photos)
            content->addWidget(new ChatPhotoThumbnail(*m_controller, address, bubble));
        // The stretch pushes an own message to the right and another's to the left, with the
        // office badge on the outer side: stretch, bubble, badge for an own one, and badge,
        // bubble, stretch for another's.
        if (look.own)
            line->addStretch(1);
        if (look.office && !look.own)
            line->addWidget(officeBadge(look.officeSign, row), 0, Qt::AlignTop);
        line->addWidget(bubble);
        if (look.office && look.own)
            line->addWidget(officeBadge(look.officeSign, row), 0, Qt::AlignTop);
        if (!look.own)
            line->addStretch(1);
        m_thread->insertWidget(m_thread->count() - 1, row);
    }
}

void FleetChatScreen::showPending()
{
    while (QLayoutItem *item = m_pendingRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList photos = m_controller->pendingPhotos();
    for (int index = 0; index < photos.size(); ++index) {
        auto *thumb = new QToolButton(m_pendingStrip);
        thumb->setObjectName(u"pendingPhoto"_s);
        thumb->setFixedSize(pendingSide, pendingSide);
        thumb->setIconSize(QSize(pendingSide, pendingSide));
        thumb->setIcon(QPixmap(photos.at(index))
                           .scaled(pendingSide, pendingSide, Qt::KeepAspectRatioByExpanding));
        thumb->setText(u"✕"_s);
        thumb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        thumb->setToolTip(S::u(u"Прибрати"_s));
        // The index is the photo's place in the list as drawn now, so the strip has to be rebuilt
        // whenever the list changes; showState() does this on each changed signal.
        connect(thumb, &QToolButton::clicked, m_controller,
                [chat = m_controller, index] { chat->removePhoto(index); });
        m_pendingRow->addWidget(thumb);
    }
    m_pendingRow->addStretch(1);
    // Without photos the strip is hidden and takes no height above the composer.
    m_pendingStrip->setVisible(!photos.isEmpty());
}

// The zero timer fires once control is back in the event loop. With the screen as its context, it
// is dropped if the screen is destroyed first.
void FleetChatScreen::scrollToEnd()
{
    // After the new bubbles are laid out, so that the range covers them.
    QTimer::singleShot(0, this, [this] {
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    });
}

// Asks for camera or gallery first. A sheet closed without a choice gives no source, and nothing
// more happens.
LaunchedTask FleetChatScreen::choosePhoto()
{
    auto choosing = MediaSourceSheet::choose(this, S::u(u"Камера"_s), S::u(u"Галерея"_s));
    const std::optional<ImageSource> source = co_await choosing;
    if (source)
        launch(pickPhoto(*source));
}

LaunchedTask FleetChatScreen::pickPhoto(ImageSource source)
{
    auto picking = m_picker.pickImage(source, photoQuality);
    const PickedImage picked = co_await picking;
    // A failure is told with the picker's own text. A result with neither an error nor a path adds
    // nothing and ends without a notice.
    if (picked.failed())
        m_notices.post(u"Фото: "_s + picked.error, NoticeTone::failure);
    else if (picked.path)
        m_controller->addPhoto(*picked.path);
}

// Failed work, a message not sent or a file not loaded, takes the failure tone; refusals by rule
// keep the default tone of post().
void FleetChatScreen::tell(FleetChatController::Notice notice)
{
    using Notice = FleetChatController::Notice;
    switch (notice) {
    case Notice::notAllowed:
        m_notices.post(S::u(u"Немає права писати в цей чат (Admin → Група)"_s));
        return;
    case Notice::sendFailed:
        m_notices.post(S::u(u"Не вдалося надіслати — перевірте SQL 022_fleet_chat.sql"_s),
                       NoticeTone::failure);
        return;
    case Notice::photoRefused:
        m_notices.post(S::u(u"Фото відкривається лише зі сховища компанії"_s));
        return;
    case Notice::fileNotLoaded:
        m_notices.post(S::u(u"Не вдалося завантажити файл"_s), NoticeTone::failure);
        return;
    }
}
