#include "messenger_service.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clipboard.h"
#include "core/platform/share_sheet.h"
#include "core/platform/url_launcher.h"
#include "country_calling_code.h"
#include "messaging_logging.h"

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
    return {link(u"whatsapp://send"_s, {{u"text"_s, text}}),
            link(u"https://wa.me/"_s, {{u"text"_s, text}}),
            link(u"https://api.whatsapp.com/send"_s, {{u"text"_s, text}})};
}

} // namespace

MessengerService::MessengerService(UrlLauncher &launcher, ShareSheet &shareSheet,
                                   Clipboard &clipboard)
    : m_launcher(launcher)
    , m_shareSheet(shareSheet)
    , m_clipboard(clipboard)
{
}

QString MessengerService::whatsAppDigits(QStringView phone, QStringView country)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    const bool national = digits.size() >= shortestNationalNumber && digits.startsWith(u'0')
        && !digits.startsWith(u"00");
    const QString callingCode = national ? CountryCallingCode::of(country) : QString();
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
        url.setFragment(u"p/+"_s + phone);
        return {url};
    }
    case MessengerChannel::email: {
        QUrl url = link({}, {{u"subject"_s, message.subject}, {u"body"_s, text}});
        url.setScheme(u"mailto"_s);
        url.setPath(message.recipientEmail.trimmed());
        return {url};
    }
    }
    return {};
}

bool MessengerService::sendText(bool shareFallback, MessengerChannel channel,
                                const Message &message)
{
    if (openFirst(links(channel, message)))
        return true;
    if (shareFallback) {
        m_shareSheet.shareText(message.text);
        return false;
    }
    qCInfo(lcMessenger).noquote().nospace()
        << u"[Messenger] silent skip — no deep link for MessengerChannel." << enumName(channel);
    return false;
}

std::optional<QUrl> MessengerService::openFirst(const QList<QUrl> &links) const
{
    for (const QUrl &url : links) {
        if (m_launcher.openUrl(url))
            return url;
    }
    return std::nullopt;
}

bool MessengerService::sendToWhatsAppChatPicker(const QStringList &files, const QString &text)
{
    // The desktop has no WhatsApp chat picker of its own to hand the text to: it waits on the
    // clipboard, to be pasted into the chat the user picks.
    m_clipboard.setText(text);
    if (!files.isEmpty()) {
        const bool allShared = std::all_of(files.begin(), files.end(), [&](const QString &file) {
            return m_shareSheet.shareFile(file, text);
        });
        if (allShared)
            return true;
        qCInfo(lcMessenger).noquote()
            << u"[Messenger] WA picker shareXFiles failed: the share sheet refused a file"_s;
    }
    if (const std::optional<QUrl> opened = openFirst(chatPickerLinks(text))) {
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
    qCInfo(lcMessenger).noquote().nospace()
        << u"[Messenger] WA group send via picker (invite not used; link="_s
        << (groupLink.isEmpty() ? u"false"_s : u"true"_s) << u")"_s;
    const bool textPicked = sendToWhatsAppChatPicker({}, text);
    if (files.isEmpty())
        return textPicked;
    const bool filesPicked = sendToWhatsAppChatPicker(files, text);
    return textPicked || filesPicked;
}
