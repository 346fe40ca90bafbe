#include "messenger_service.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/share_sheet.h"
#include "core/platform/url_launcher.h"
#include "messaging_logging.h"

using namespace Qt::StringLiterals;

namespace {

QUrl link(const QString &prefix, const QString &text)
{
    return QUrl::fromEncoded(prefix.toUtf8() + QUrl::toPercentEncoding(text), QUrl::StrictMode);
}

} // namespace

MessengerService::MessengerService(UrlLauncher &launcher, ShareSheet &shareSheet)
    : m_launcher(launcher)
    , m_shareSheet(shareSheet)
{
}

QList<QUrl> MessengerService::links(MessengerChannel channel, const Message &message)
{
    const QString phone = InputNormalizer::cleanPhone(message.recipientPhone);
    switch (channel) {
    case MessengerChannel::whatsapp:
        if (phone.isEmpty())
            return {link(u"whatsapp://send?text="_s, message.text),
                    link(u"https://wa.me/?text="_s, message.text)};
        return {link(u"whatsapp://send?phone=%1&text="_s.arg(phone), message.text),
                link(u"https://wa.me/%1?text="_s.arg(phone), message.text),
                link(u"https://api.whatsapp.com/send?phone=%1&text="_s.arg(phone), message.text)};
    case MessengerChannel::telegram:
        return {link(u"https://t.me/share/url?url=%20&text="_s, message.text)};
    case MessengerChannel::viber:
        return {link(u"viber://forward?text="_s, message.text)};
    case MessengerChannel::signal:
        return {phone.isEmpty() ? QUrl(u"sgnl://"_s)
                                : QUrl::fromEncoded("https://signal.me/#p/+" + phone.toLatin1())};
    case MessengerChannel::email: {
        const QByteArray address = QUrl::toPercentEncoding(message.recipientEmail.trimmed(), "@");
        return {QUrl::fromEncoded("mailto:" + address
                                  + "?subject=" + QUrl::toPercentEncoding(message.subject)
                                  + "&body=" + QUrl::toPercentEncoding(message.text))};
    }
    }
    return {};
}

bool MessengerService::sendText(bool shareFallback, MessengerChannel channel,
                                const Message &message)
{
    const QList<QUrl> tried = links(channel, message);
    for (const QUrl &url : tried) {
        if (m_launcher.openUrl(url))
            return true;
    }
    if (shareFallback) {
        m_shareSheet.shareText(message.text);
        return false;
    }
    qCInfo(lcMessenger).noquote().nospace()
        << u"[Messenger] silent skip — no deep link for MessengerChannel." << enumName(channel);
    return false;
}
