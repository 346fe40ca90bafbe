#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace MessengerChannels {
Q_NAMESPACE

// The outside messengers a company can prefer; stored by value name.
enum class MessengerChannel { signal, whatsapp, telegram, viber, email };
Q_ENUM_NS(MessengerChannel)

} // namespace MessengerChannels

using MessengerChannels::MessengerChannel;

namespace MessengerChannelMeta {

// The channel of a stored id (trimmed, any case); nullopt for an empty or unknown id, so
// that each caller applies its own default.
[[nodiscard]] std::optional<MessengerChannel> fromId(const std::optional<QString> &id);

// The product name and icon the messenger screens show.
[[nodiscard]] QString displayName(MessengerChannel channel);
[[nodiscard]] QString icon(MessengerChannel channel);

// The one-line strength tag of the channel, translated.
[[nodiscard]] QString strengthUk(MessengerChannel channel);

} // namespace MessengerChannelMeta
