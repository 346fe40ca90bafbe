#pragma once

#include "core/models/company/messenger_channel.h"
#include "core/platform/notices.h"

#include "core/platform/guarded.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class Clipboard;
class MailComposer;
class ShareSheet;
class UrlLauncher;

// Sends a text through an outside messenger by opening its link with the text filled in: the
// user sends it from the messenger. Where no link of the channel opens, the text can go to the
// platform's share sheet instead.
class MessengerService : public QObject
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

    // How far a message went: into a messenger or mail program (for the user to send), into a
    // web page of the messenger opened in the browser (sent only where the user is signed in
    // there), to the user by hand (copied or saved for the user to paste or attach), or nowhere.
    enum class Handover { app, webPage, byHand, none };

    struct Services
    {
        UrlLauncher &launcher;
        ShareSheet &shareSheet;
        Clipboard &clipboard;
        MailComposer &mail;
        // The lines that tell the user what to do by hand.
        Notices &notices;
        // Where files that no link can carry wait for the user to attach them.
        QString handOverFolder;
    };

    explicit MessengerService(Services services);

    // Tries the channel's links in order: how far the message went. With shareFallback the
    // text goes to the share sheet where no link opens (by hand).
    Handover deliver(bool shareFallback, MessengerChannel channel, const Message &message);
    // An e-mail with files: the desktop's mail client gets it with the files attached; where
    // none takes it, the mail link carries the text and the files are handed over by hand.
    Guarded<Handover> sendEmail(Message message, QStringList files);
    // Files a messenger link cannot carry: copied into a folder of their own under the hand-over
    // folder (names the folder and the user can read), the folder opened in the file manager,
    // and one line telling what to attach where. The files' folder, empty when none could be
    // copied.
    QString handOverFiles(const QStringList &files, const QString &channelName,
                          const QString &recipient);
    // A line for the user about what became of a message.
    void tell(const QString &line, NoticeTone tone);

    // Tries the channel's links in order and gives true as soon as one opens. When none opens:
    // with shareFallback the text goes to the share sheet, else nothing happens; false either
    // way.
    bool sendText(bool shareFallback, MessengerChannel channel, const Message &message);

    // Hands the text, and the files, to WhatsApp for the user to pick the chat. The text is
    // put on the clipboard first; the files go to the share sheet; without files, or when they
    // cannot be shared, WhatsApp opens with the text and no recipient. True when something took
    // them.
    bool sendToWhatsAppChatPicker(const QStringList &files, const QString &text);
    // A report for a WhatsApp group: the group's invite link is not opened (it joins the group,
    // it sends nothing); the user picks the group, once for the text and once more for the
    // files. True when either pick took.
    bool sendToWhatsAppGroup(const QString &groupLink, const QStringList &files,
                             const QString &text);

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
    // The first of the links that opens; none when none does.
    [[nodiscard]] std::optional<QUrl> openFirst(const QList<QUrl> &links) const;

    Services m_services;
};
