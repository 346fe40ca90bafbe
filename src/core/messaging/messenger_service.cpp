/*
 * Turns a message into links for the chosen channel and opens them one by one until the system
 * accepts one. links builds the candidates without side effects, openFirst tries them, and deliver
 * reports whether an app, a web page or the user has to carry the message on. Files cannot travel
 * in a link, so they go through the mail composer, the share sheet or a folder the user attaches
 * them from. The WhatsApp picker methods take their own path and put the text on the clipboard
 * before anything else.
 */
#include "messenger_service.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clipboard.h"
#include "core/platform/mail_composer.h"
#include "core/platform/share_sheet.h"
#include "core/platform/url_launcher.h"
#include "country_calling_code.h"
#include "messaging_logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A national number has at least this many digits; shorter ones are service numbers.
constexpr qsizetype shortestNationalNumber = 9;

using QueryItems = QList<std::pair<QString, QString>>;

// QUrlQuery encodes the separators of a value ("&", "=", "#") but leaves "+" and "%" as
// written, and a receiver reads "+" as a blank and "%xx" as a code: those two are encoded here.
QString queryValue(QString text)
{
    // The percent sign has to be replaced first: "5+5%" becomes "5+5%25" and then "5%2B5%25". In
    // the other order the "%" of a fresh "%2B" would be encoded again, and the receiver would show
    // "%2B" instead of a plus.
    return text.replace(u'%', u"%25"_s).replace(u'+', u"%2B"_s);
}

QUrl link(const QString &address, const QueryItems &items)
{
    QUrl url(address);
    QUrlQuery query;
    for (const auto &[key, value] : items)
        query.addQueryItem(key, queryValue(value));
    url.setQuery(query);
    return url;
}

// WhatsApp opened with the text and no recipient, for the user to pick the chat.
QList<QUrl> chatPickerLinks(const QString &text)
{
    // The app's own scheme comes first, so that the browser is used only when no program takes
    // that link.
    return {link(u"whatsapp://send"_s, {{u"text"_s, text}}),
            link(u"https://wa.me/"_s, {{u"text"_s, text}}),
            link(u"https://api.whatsapp.com/send"_s, {{u"text"_s, text}})};
}

} // namespace

MessengerService::MessengerService(Services services)
    : m_services(std::move(services))
{
}

QString MessengerService::whatsAppDigits(QStringView phone, QStringView country)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    // A number that begins with "00" already carries an international prefix, so its first zero is
    // not a trunk zero and must stay.
    const bool national = digits.size() >= shortestNationalNumber && digits.startsWith(u'0')
        && !digits.startsWith(u"00");
    const QString callingCode = national ? CountryCallingCode::of(country) : QString();
    // The calling code takes the place of the trunk zero: 0470123456 with country "BE" has 10
    // digits, so it becomes "32" and "470123456", together 32470123456. An unknown country gives
    // an empty code and leaves the digits whole.
    return callingCode.isEmpty() ? digits : callingCode + digits.mid(1);
}

QList<QUrl> MessengerService::links(MessengerChannel channel, const Message &message)
{
    const QString phone = whatsAppDigits(message.recipientPhone, message.recipientCountry);
    const QString &text = message.text;
    switch (channel) {
    case MessengerChannel::whatsapp:
        if (phone.isEmpty())
            return chatPickerLinks(text);
        return {link(u"whatsapp://send"_s, {{u"phone"_s, phone}, {u"text"_s, text}}),
                link(u"https://wa.me/"_s + phone, {{u"text"_s, text}}),
                link(u"https://api.whatsapp.com/send"_s, {{u"phone"_s, phone}, {u"text"_s, text}})};
    case MessengerChannel::telegram:
        return {link(u"https://t.me/share/url"_s, {{u"url"_s, u" "_s}, {u"text"_s, text}})};
    case MessengerChannel::viber:
        return {link(u"viber://forward"_s, {{u"text"_s, text}})};
    case MessengerChannel::signal: {
        if (phone.isEmpty())
            return {QUrl(u"sgnl://"_s)};
        QUrl url(u"https://signal.me/"_s);
        // The number belongs in the fragment and needs the plus before it: 32470123456 gives the
        // fragment "p/+32470123456".
        url.setFragment(u"p/+"_s + phone);
        return {url};
    }
    case MessengerChannel::email: {
        // The query is built on an empty address, and the scheme and recipient are set afterwards.
        // setPath encodes what it is given, so a "?" in the recipient stays part of the address
        // and cannot begin the query.
        QUrl url = link({}, {{u"subject"_s, message.subject}, {u"body"_s, text}});
        url.setScheme(u"mailto"_s);
        url.setPath(message.recipientEmail.trimmed());
        return {url};
    }
    }
    // A channel value without a case gives no links, which deliver treats like links that did not
    // open.
    return {};
}

bool MessengerService::sendText(bool shareFallback, MessengerChannel channel,
                                const Message &message)
{
    // A text that went to the share sheet gives false, just as an undelivered one does; deliver
    // tells the two apart.
    const Handover handover = deliver(shareFallback, channel, message);
    return handover == Handover::app || handover == Handover::webPage;
}

MessengerService::Handover MessengerService::deliver(bool shareFallback, MessengerChannel channel,
                                                     const Message &message)
{
    if (const std::optional<QUrl> opened = openFirst(links(channel, message))) {
        // The scheme of the link that opened decides the result: "whatsapp", "viber", "sgnl" and
        // "mailto" count as the app, while a fallback over https counts as a web page.
        const QString scheme = opened->scheme();
        return scheme == u"https" || scheme == u"http" ? Handover::webPage : Handover::app;
    }
    if (shareFallback) {
        m_services.shareSheet.shareText(message.text);
        return Handover::byHand;
    }
    qCInfo(lcMessenger).noquote().nospace()
        << u"[Messenger] silent skip — no deep link for MessengerChannel." << enumName(channel);
    return Handover::none;
}

// Both parameters are taken by value so that the coroutine frame owns them; a reference could
// dangle once the caller goes on while the composer is awaited.
Guarded<MessengerService::Handover> MessengerService::sendEmail(Message message, QStringList files)
{
    MailDraft draft{.to = message.recipientEmail.trimmed(),
                    .subject = message.subject,
                    .body = message.text,
                    .attachments = files};
    auto composing = m_services.mail.compose(draft);
    const bool composed = co_await composing;
    if (composed)
        co_return Handover::app;
    // The share sheet is switched off here because the files get their own hand-over next, whether
    // or not the mail link opens. Once a file is copied the result is byHand, since the user still
    // has to attach it; with no files, or none copied, the result of the mail link stands.
    const Handover text = deliver(false, MessengerChannel::email, message);
    const QString folder = handOverFiles(files, u"Email"_s, message.recipientEmail.trimmed());
    co_return folder.isEmpty() ? text : Handover::byHand;
}

QString MessengerService::handOverFiles(const QStringList &files, const QString &channelName,
                                        const QString &recipient)
{
    if (files.isEmpty())
        return {};
    // Named after the first file (its name carries the time it was made), the channel and the
    // recipient, so that each hand-over has a folder of its own.
    const QString digits = InputNormalizer::cleanPhone(recipient);
    // The three-argument arg fills all places in one pass, so a "%2" inside a file name is not
    // taken for a place. For "trip.7.pdf", channel "Viber" and digits 32470123456 the name is
    // "trip.7_Viber_32470123456", and the dot becomes "_" below.
    const QString name
        = u"%1_%2_%3"_s.arg(QFileInfo(files.first()).completeBaseName(), channelName,
                            digits.isEmpty() ? recipient.section(u'@', 0, 0) : digits);
    // Each run of other characters becomes a single "_". Slashes and dots are among them, so the
    // result is always one folder directly under the hand-over folder.
    static const QRegularExpression unsafeRun(u"[^A-Za-z0-9_-]+"_s);
    const QDir root(m_services.handOverFolder);
    const QString folder = root.absoluteFilePath(QString(name).replace(unsafeRun, u"_"_s));
    QStringList copied;
    if (QDir().mkpath(folder)) {
        for (const QString &file : files) {
            const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
            // QFile::copy does not overwrite, so a file whose target already exists counts as not
            // copied.
            if (QFile::copy(file, target))
                copied.append(QFileInfo(target).fileName());
        }
    }
    // Only a hand-over without a single copied file is a failure; after a partial one the user's
    // line names just the files that arrived.
    if (copied.isEmpty()) {
        qCWarning(lcMessenger).noquote() << u"[Messenger] files not handed over: "_s + folder;
        tell(
            S::u(
                u"⚠️ Файли звіту не збережено для надсилання"_s),
            NoticeTone::failure);
        return {};
    }
    m_services.launcher.openUrl(QUrl::fromLocalFile(folder));
    tell(S::u(u"📎 Прикріпіть вручну в %1 для %2: %3 (папку відкрито)"_s)
             .arg(channelName, recipient.isEmpty() ? u"—"_s : recipient, copied.join(u", "_s)),
         NoticeTone::warning);
    return folder;
}

void MessengerService::tell(const QString &line, NoticeTone tone)
{
    m_services.notices.post(line, std::chrono::seconds(12), tone);
}

std::optional<QUrl> MessengerService::openFirst(const QList<QUrl> &links) const
{
    for (const QUrl &url : links) {
        // Stops at the first success, since opening a further link would offer the same message
        // twice.
        if (m_services.launcher.openUrl(url))
            return url;
    }
    return std::nullopt;
}

bool MessengerService::sendToWhatsAppChatPicker(const QStringList &files, const QString &text)
{
    // The desktop has no WhatsApp chat picker of its own to hand the text to: it waits on the
    // clipboard, to be pasted into the chat the user picks.
    m_services.clipboard.setText(text);
    // all_of is true for an empty list, so without this check a text on its own would count as
    // shared and WhatsApp would not be opened. It also stops at the first refused file; files
    // before that one have already gone to the share sheet.
    if (!files.isEmpty()) {
        const bool allShared = std::all_of(files.begin(), files.end(), [&](const QString &file) {
            return m_services.shareSheet.shareFile(file, text);
        });
        if (allShared)
            return true;
        qCInfo(lcMessenger).noquote()
            << u"[Messenger] WA picker shareXFiles failed: the share sheet refused a file"_s;
    }
    if (const std::optional<QUrl> opened = openFirst(chatPickerLinks(text))) {
        // The query is cut off before logging because it holds the message text.
        qCInfo(lcMessenger).noquote()
            << u"[Messenger] WA chat picker open=true "_s + opened->toString(QUrl::RemoveQuery);
        return true;
    }
    qCInfo(lcMessenger).noquote() << u"[Messenger] WA chat picker failed"_s;
    return false;
}

bool MessengerService::sendToWhatsAppGroup(const QString &groupLink, const QStringList &files,
                                           const QString &text)
{
    // Only the presence of the invite link is logged, not the link itself, because it lets its
    // holder join the group.
    qCInfo(lcMessenger).noquote().nospace()
        << u"[Messenger] WA group send via picker (invite not used; link="_s
        << (groupLink.isEmpty() ? u"false"_s : u"true"_s) << u")"_s;
    // The text goes on its own first, so it can arrive even when the share sheet later refuses the
    // files. The second call passes the text again, as the caption of each file.
    const bool textPicked = sendToWhatsAppChatPicker({}, text);
    if (files.isEmpty())
        return textPicked;
    const bool filesPicked = sendToWhatsAppChatPicker(files, text);
    return textPicked || filesPicked;
}
