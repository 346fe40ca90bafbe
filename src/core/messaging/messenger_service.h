#pragma once

#include "core/models/company/messenger_channel.h"

#include <QList>
#include <QString>
#include <QUrl>

class ShareSheet;
class UrlLauncher;

// Sends a text through an outside messenger by opening its link with the text filled in: the
// user sends it from the messenger. Where no link of the channel opens, the text can go to the
// platform's share sheet instead.
class MessengerService
{
public:
    struct Message
    {
        QString subject;
        QString text;
        // Digits as typed or stored; the messenger's own number form is made here.
        QString recipientPhone{};
        QString recipientEmail{};
        // The country of the sender's company profile: a national number ("0470 …") is one of
        // that country. Empty: the number goes as typed.
        QString recipientCountry{};
    };

    MessengerService(UrlLauncher &launcher, ShareSheet &shareSheet);

    // Tries the channel's links in order and gives true as soon as one opens. When none opens:
    // with shareFallback the text goes to the share sheet, else nothing happens; false either
    // way.
    bool sendText(bool shareFallback, MessengerChannel channel, const Message &message);

    // The links of a channel for a message, in the order they are tried: for WhatsApp with a
    // recipient the app, the click-to-chat and the web API link to that number; otherwise the
    // channel's share link (Telegram, Viber), the Signal link to the recipient, or a mail link
    // with subject and body. Every text is one query value, whatever it holds.
    [[nodiscard]] static QList<QUrl> links(MessengerChannel channel, const Message &message);

    // The number as messengers dial it: the digits, with a national number (a leading "0",
    // at least 9 digits) given the calling code of the country instead of its "0". Without a
    // known country, or for any other number, the digits as typed.
    [[nodiscard]] static QString whatsAppDigits(QStringView phone, QStringView country);

private:
    UrlLauncher &m_launcher;
    ShareSheet &m_shareSheet;
};
