/*
 * Resolves stored messenger ids and supplies the name, icon and strength tag of each channel. The
 * three lookups switch over the enum without a default case, so that the compiler can warn when a
 * new channel is not handled. The empty text after each switch is reached only by a value outside
 * the enumerators.
 */
#include "messenger_channel.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"

using namespace Qt::StringLiterals;

namespace MessengerChannelMeta {

std::optional<MessengerChannel> fromId(const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    // Lowering the case works because the enumerators themselves are in lower case: " WhatsApp "
    // becomes "whatsapp" and matches.
    return enumFromName<MessengerChannel>(id->trimmed().toLower());
}

QString displayName(MessengerChannel channel)
{
    switch (channel) {
    case MessengerChannel::signal:
        return u"Signal"_s;
    case MessengerChannel::whatsapp:
        return u"WhatsApp"_s;
    case MessengerChannel::telegram:
        return u"Telegram"_s;
    case MessengerChannel::viber:
        return u"Viber"_s;
    case MessengerChannel::email:
        return u"Email"_s;
    }
    return {};
}

QString icon(MessengerChannel channel)
{
    switch (channel) {
    case MessengerChannel::signal:
        return u"🔒"_s;
    case MessengerChannel::whatsapp:
        return u"💬"_s;
    case MessengerChannel::telegram:
        return u"⚡"_s;
    case MessengerChannel::viber:
        return u"📞"_s;
    case MessengerChannel::email:
        return u"📋"_s;
    }
    return {};
}

QString strengthUk(MessengerChannel channel)
{
    // These tags pass through S::u to be translated, unlike the fixed names in displayName().
    switch (channel) {
    case MessengerChannel::signal:
        return S::u(u"Найбезпечніший"_s);
    case MessengerChannel::whatsapp:
        return S::u(u"Найпоширеніший"_s);
    case MessengerChannel::telegram:
        return S::u(u"Найфункціональніший"_s);
    case MessengerChannel::viber:
        return S::u(u"Олдскулл"_s);
    case MessengerChannel::email:
        return S::u(u"Офіційний архів PDF"_s);
    }
    return {};
}

} // namespace MessengerChannelMeta
