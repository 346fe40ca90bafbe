/*
 * Tests messaging from link building up to sending, then the copying share sheet and the clipboard
 * guard. The static functions links() and whatsAppDigits() are compared with literal results; the
 * sends run over recording doubles, where unavailableSchemes makes links fail to open and accept
 * makes the share sheet refuse. A send tries a channel's links in order until one opens and may
 * then turn to the share sheet, so the tests count links tried and items shared. Calls finish
 * before they return, and no test here waits on the event loop.
 */
#include "core/messaging/clipboard_share_sheet.h"
#include "core/messaging/messenger_service.h"
#include "core/platform/clipboard.h"
#include "core/platform/notices.h"
#include "log_capture.h"
#include "memory_clipboard.h"
#include "recording_mail_composer.h"
#include "recording_share_sheet.h"
#include "recording_url_launcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The text mixes Cyrillic, "&", "+", "?" and a line break, each of which a link could mangle in
// its own way. The phone has a plus, spaces and a hyphen, which the WhatsApp links must drop.
const MessengerService::Message message{.subject = u"Trabbet — пароль"_s,
                                        .text = u"Новий пароль: A&B 7+?\nOK"_s,
                                        .recipientPhone = u"+31 6-1234 5678"_s,
                                        .recipientEmail = u"ops@example.nl"_s};
// The text above as every link carries it.
const QString encoded = u"%D0%9D%D0%BE%D0%B2%D0%B8%D0%B9%20%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C"
                        ":%20A%26B%207%2B?%0AOK"_s;

// A report whose text looks like more parameters and an anchor.
const MessengerService::Message report{.subject = u"Day & night #2"_s,
                                       .text = u"50% done & phone=0 #1 a+b=c"_s,
                                       .recipientPhone = u"0470 12 34 56"_s,
                                       .recipientEmail = u"planner@example.be"_s,
                                       .recipientCountry = u"BE"_s};
// "&", "=" and "#" have to be escaped, or they would start a parameter or a fragment, and "%"
// becomes %25 so that "50% d" is not taken for an escape.
const QString reportEncoded = u"50%25%20done%20%26%20phone%3D0%20%231%20a%2Bb%3Dc"_s;

// A messenger over the given links, share sheet and clipboard, with no mail client.
struct MessengerBed
{
    // Owned by the bed, along with the notices and the folder below, because these tests vary only
    // the launcher, the share sheet and the clipboard.
    RecordingMailComposer mail;
    Notices notices;
    // A folder of its own for the service, deleted together with the bed.
    QTemporaryDir handOver;

    // The service works with the bed's own members, so the bed must outlive it. A temporary bed
    // therefore suits only a send made in the same expression; a service kept in a variable needs
    // a named bed.
    MessengerService over(UrlLauncher &launcher, ShareSheet &share, Clipboard &clipboard)
    {
        return MessengerService({launcher, share, clipboard, mail, notices, handOver.path()});
    }
};

} // namespace

// Messenger links with the text filled in, the share sheet behind them, the desktop's share
// sheet that copies, and the clipboard taken back.
class TestMessengerService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linksOfEachChannel_data()
    {
        QTest::addColumn<MessengerChannel>("channel");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("links");
        // The order is the order of attempts: the app's own scheme first, then the two web
        // addresses. "+31 6-1234 5678" becomes 31612345678 in all three.
        QTest::newRow("WhatsApp to a number")
            << MessengerChannel::whatsapp << message.recipientPhone
            << QStringList{u"whatsapp://send?phone=31612345678&text="_s + encoded,
                           u"https://wa.me/31612345678?text="_s + encoded,
                           u"https://api.whatsapp.com/send?phone=31612345678&text="_s + encoded};
        // Without a number the phone parameter is left out rather than sent empty, and the wa.me
        // path stays bare.
        QTest::newRow("WhatsApp without a number")
            << MessengerChannel::whatsapp << QString()
            << QStringList{u"whatsapp://send?text="_s + encoded,
                           u"https://wa.me/?text="_s + encoded,
                           u"https://api.whatsapp.com/send?text="_s + encoded};
        // The recipient's phone is given but has no place in this link, so the user picks the
        // chat; the same goes for Viber below.
        QTest::newRow("Telegram") << MessengerChannel::telegram << message.recipientPhone
                                  << QStringList{u"https://t.me/share/url?url=%20&text="_s
                                                 + encoded};
        QTest::newRow("Viber") << MessengerChannel::viber << message.recipientPhone
                               << QStringList{u"viber://forward?text="_s + encoded};
        // The reverse case: the link names the number, plus sign included, and carries no text.
        QTest::newRow("Signal") << MessengerChannel::signal << message.recipientPhone
                                << QStringList{u"https://signal.me/#p/+31612345678"_s};
        // Uses the recipient's e-mail and ignores the phone; this channel alone also carries the
        // subject.
        QTest::newRow("e-mail")
            << MessengerChannel::email << message.recipientPhone
            << QStringList{u"mailto:ops@example.nl?subject=Trabbet%20%E2%80%94%20%D0%BF%D0%B0"
                           "%D1%80%D0%BE%D0%BB%D1%8C&body="_s
                           + encoded};
    }
    void linksOfEachChannel()
    {
        QFETCH(MessengerChannel, channel);
        QFETCH(QString, phone);
        QFETCH(QStringList, links);
        MessengerService::Message to = message;
        to.recipientPhone = phone;
        QStringList texts;
        // Fully encoded output is needed to compare the escapes themselves, since the default form
        // of toString() would turn the Cyrillic ones back into letters.
        for (const QUrl &url : MessengerService::links(channel, to))
            texts.append(url.toString(QUrl::FullyEncoded));
        QCOMPARE(texts, links);
    }

    // A report's text and subject stay one value each, whatever they hold, and a national
    // number is dialled in the country of the company.
    void reportLinksKeepTheirTextInOneValue_data()
    {
        QTest::addColumn<MessengerChannel>("channel");
        QTest::addColumn<QStringList>("links");
        // The leading zero of 0470123456 gives way to Belgium's 32, making 32470123456.
        QTest::newRow("WhatsApp")
            << MessengerChannel::whatsapp
            << QStringList{u"whatsapp://send?phone=32470123456&text="_s + reportEncoded,
                           u"https://wa.me/32470123456?text="_s + reportEncoded,
                           u"https://api.whatsapp.com/send?phone=32470123456&text="_s
                               + reportEncoded};
        QTest::newRow("Viber") << MessengerChannel::viber
                               << QStringList{u"viber://forward?text="_s + reportEncoded};
        QTest::newRow("e-mail") << MessengerChannel::email
                                << QStringList{u"mailto:planner@example.be?subject=Day%20%26%20"
                                               "night%20%232&body="_s
                                               + reportEncoded};
    }
    void reportLinksKeepTheirTextInOneValue()
    {
        QFETCH(MessengerChannel, channel);
        QFETCH(QStringList, links);
        RecordingUrlLauncher launcher;
        RecordingShareSheet share;
        MemoryClipboard clipboard;
        QVERIFY(MessengerBed().over(launcher, share, clipboard).sendText(false, channel, report));
        // No scheme is unavailable, so the first link opens and the rest must not be tried.
        QCOMPARE(launcher.openedTexts(), links.mid(0, 1));
        for (const QString &link : links) {
            // Strict mode reports a malformed link as invalid, where the tolerant default would
            // repair it and hide the mistake.
            const QUrl url(link, QUrl::StrictMode);
            QVERIFY(url.isValid());
            // The text contains "#1"; unescaped, everything from there on would become the
            // fragment.
            QVERIFY(!url.hasFragment());
            const QUrlQuery query(url);
            const QString key = channel == MessengerChannel::email ? u"body"_s : u"text"_s;
            // Decoding must return the whole text. With a bare "&" the value would already end
            // after "50% done ".
            QCOMPARE(query.queryItemValue(key, QUrl::FullyDecoded), report.text);
            // The text itself contains "phone=0", so a phone parameter may appear just in the
            // links that carry the real number, and wa.me, Viber and e-mail links must have none.
            QCOMPARE(query.hasQueryItem(u"phone"_s), link.contains(u"phone=32470123456"_s));
        }
    }

    // An address that carries its own parameters stays the address.
    void aMailAddressCannotAddParameters()
    {
        MessengerService::Message to = report;
        to.recipientEmail = u"a@example.be?cc=b@example.com&bcc=c@example.com"_s;
        const QList<QUrl> links = MessengerService::links(MessengerChannel::email, to);
        QCOMPARE(links.size(), 1);
        const QUrlQuery query(links.first());
        // Subject and body are the two parameters; a cc or bcc taken from the address would raise
        // the count.
        QCOMPARE(query.queryItems().size(), 2);
        QCOMPARE(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), report.subject);
        // The decoded path still holds the address as given, question mark and all, so it was
        // escaped rather than cut.
        QCOMPARE(links.first().path(), to.recipientEmail);
    }

    void whatsAppDigits_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("digits");
        QTest::newRow("Belgian mobile") << u"0470 12 34 56"_s << u"BE"_s << u"32470123456"_s;
        // Nine digits with a leading zero are enough for a national number: 021234567 becomes
        // 3221234567. The country is given by its English name here, by code or native name in
        // other rows.
        QTest::newRow("Belgian landline, nine digits")
            << u"02 123 45 67"_s << u"Belgium"_s << u"3221234567"_s;
        QTest::newRow("Dutch mobile") << u"06-12345678"_s << u"Nederland"_s << u"31612345678"_s;
        // The spaces around the country must not keep it from being recognised.
        QTest::newRow("Ukrainian mobile")
            << u"050 123 45 67"_s << u" Україна "_s << u"380501234567"_s;
        QTest::newRow("British mobile, eleven digits")
            << u"07700 900123"_s << u"GB"_s << u"447700900123"_s;
        QTest::newRow("no country: as typed") << u"0470 12 34 56"_s << QString() << u"0470123456"_s;
        QTest::newRow("unknown country: as typed")
            << u"0470 12 34 56"_s << u"Atlantis"_s << u"0470123456"_s;
        // The digits begin with 31 and not with a zero, so the company's country is not applied.
        QTest::newRow("international already")
            << u"+31 6 1234 5678"_s << u"BE"_s << u"31612345678"_s;
        // A leading 00 is not a national zero. The digits stay as they are, with the 00 kept,
        // instead of getting a second country code.
        QTest::newRow("international prefix kept")
            << u"0032 470 12 34 56"_s << u"BE"_s << u"0032470123456"_s;
        // Eight digits are too few to be taken for a national number, so the leading zero stays
        // even though the country is known.
        QTest::newRow("eight digits") << u"01234567"_s << u"BE"_s << u"01234567"_s;
        // A phone without digits gives an empty result, not a bare country code.
        QTest::newRow("no digits") << u"—"_s << u"BE"_s << QString();
    }
    void whatsAppDigits()
    {
        QFETCH(QString, phone);
        QFETCH(QString, country);
        QFETCH(QString, digits);
        QCOMPARE(MessengerService::whatsAppDigits(phone, country), digits);
    }

    void sendTextStopsAtTheFirstLinkThatOpens_data()
    {
        QTest::addColumn<QStringList>("unavailable");
        QTest::addColumn<bool>("shareFallback");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("tried");
        QTest::addColumn<bool>("shared");
        QTest::newRow("the app") << QStringList() << true << true << 1 << false;
        // Just the app's scheme fails, so the second link, the first web address, is the one that
        // opens.
        QTest::newRow("no app: click to chat")
            << QStringList{u"whatsapp"_s} << true << true << 2 << false;
        // The share sheet gets the text, yet the result is false: true is kept for a link that
        // opened. All three links are tried first, the two web ones failing together because they
        // share a scheme.
        QTest::newRow("nothing opens: share sheet")
            << QStringList{u"whatsapp"_s, u"https"_s} << true << false << 3 << true;
        QTest::newRow("nothing opens, no fallback")
            << QStringList{u"whatsapp"_s, u"https"_s} << false << false << 3 << false;
    }
    void sendTextStopsAtTheFirstLinkThatOpens()
    {
        QFETCH(QStringList, unavailable);
        QFETCH(bool, shareFallback);
        QFETCH(bool, sent);
        QFETCH(int, tried);
        QFETCH(bool, shared);
        RecordingUrlLauncher launcher;
        launcher.unavailableSchemes = unavailable;
        RecordingShareSheet share;
        MemoryClipboard clipboard;
        MessengerBed bed;
        MessengerService messenger = bed.over(launcher, share, clipboard);
        QCOMPARE(messenger.sendText(shareFallback, MessengerChannel::whatsapp, message), sent);
        QCOMPARE(launcher.opened.size(), tried);
        // The share sheet receives the plain text, not the escaped form used in links.
        QCOMPARE(share.sharedTexts, shared ? QStringList{message.text} : QStringList());
    }

    // Without a fallback a send that opened nothing is only logged, and never with its text.
    void aSilentSkipIsLoggedWithoutTheText()
    {
        RecordingUrlLauncher launcher;
        // Viber has a single link, so one missing scheme is enough to leave nothing to open.
        launcher.unavailableSchemes = {u"viber"_s};
        RecordingShareSheet share;
        // Created before the send, so that the line is captured. Comparing the full list below
        // also shows that nothing else was logged.
        LogCapture log;
        MemoryClipboard clipboard;
        MessengerBed()
            .over(launcher, share, clipboard)
            .sendText(false, MessengerChannel::viber, message);
        QCOMPARE(
            log.lines(),
            QStringList{u"[Messenger] silent skip — no deep link for MessengerChannel.viber"_s});
    }

    // The chat picker leaves the text on the clipboard, hands files to the share sheet and
    // otherwise opens WhatsApp without a recipient; a group send never opens the invite link.
    void whatsAppChatPickerAndGroup_data()
    {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("unavailableSchemes");
        QTest::addColumn<bool>("shareAccepts");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("linksTried");
        QTest::addColumn<int>("filesShared");
        QTest::addColumn<QString>("lastLog");
        const QStringList photos{u"/tmp/a.jpg"_s, u"/tmp/b.jpg"_s};
        // The log names the scheme of the opened link and nothing after it, which keeps the text
        // and the number out.
        const QString opened = u"[Messenger] WA chat picker open=true whatsapp://send"_s;
        QTest::newRow("text, WhatsApp installed")
            << false << QStringList() << QStringList() << true << true << 1 << 0 << opened;
        QTest::newRow("text, no WhatsApp handler at all")
            << false << QStringList() << QStringList{u"whatsapp"_s, u"https"_s} << true << false
            << 3 << 0 << u"[Messenger] WA chat picker failed"_s;
        // Once the share sheet has taken both files no link is opened and no line is expected; the
        // empty last column skips that check.
        QTest::newRow("photos through the share sheet")
            << false << photos << QStringList() << true << true << 0 << 2 << QString();
        // The first refusal ends the sharing, so one file is recorded instead of two, and the send
        // falls back to opening WhatsApp with the text.
        QTest::newRow("photos the share sheet refuses")
            << false << photos << QStringList() << false << true << 1 << 1 << opened;
        // A group send does both, where the picker with files uses the share sheet alone: one link
        // for the text, then the two photos.
        QTest::newRow("group, text and then photos")
            << true << photos << QStringList() << true << true << 1 << 2 << opened;
        QTest::newRow("group, nothing opens")
            << true << QStringList() << QStringList{u"whatsapp"_s, u"https"_s} << true << false << 3
            << 0 << u"[Messenger] WA chat picker failed"_s;
    }
    void whatsAppChatPickerAndGroup()
    {
        QFETCH(bool, group);
        QFETCH(QStringList, files);
        QFETCH(QStringList, unavailableSchemes);
        QFETCH(bool, shareAccepts);
        QFETCH(bool, sent);
        QFETCH(int, linksTried);
        QFETCH(int, filesShared);
        QFETCH(QString, lastLog);
        RecordingUrlLauncher launcher;
        launcher.unavailableSchemes = unavailableSchemes;
        RecordingShareSheet share;
        share.accept = shareAccepts;
        MemoryClipboard clipboard;
        MessengerBed bed;
        MessengerService messenger = bed.over(launcher, share, clipboard);
        LogCapture log;

        // The group send is handed a real-looking invite link so that the checks below can prove
        // it was not opened.
        const bool result = group ? messenger.sendToWhatsAppGroup(
                                u"https://chat.whatsapp.com/Inv1te"_s, files, report.text)
                                  : messenger.sendToWhatsAppChatPicker(files, report.text);

        QCOMPARE(result, sent);
        // Holds in every row, failed sends included, so the user can still paste the text by hand.
        QCOMPARE(clipboard.text(), report.text);
        QCOMPARE(launcher.opened.size(), linksTried);
        // The launcher lists failed attempts too, so the invite host is ruled out for links that
        // did not open as well.
        for (const QUrl &url : std::as_const(launcher.opened)) {
            QVERIFY(url.host() != u"chat.whatsapp.com"_s);
            QCOMPARE(QUrlQuery(url).queryItemValue(u"text"_s, QUrl::FullyDecoded), report.text);
        }
        // Counts files offered, including one the share sheet refused.
        QCOMPARE(share.shared.size(), filesShared);
        const QStringList &lines = log.lines();
        if (group) {
            // Logged first and whatever the outcome; "link=true" says that an invite was given
            // without writing the invite itself.
            QCOMPARE(lines.value(0),
                     u"[Messenger] WA group send via picker (invite not used; link=true)"_s);
        }
        if (!lastLog.isEmpty())
            QCOMPARE(lines.value(lines.size() - 1), lastLog);
        // The report's text is never written to the log.
        for (const QString &line : lines)
            QVERIFY(!line.contains(u"done"_s));
    }

    // The desktop's share sheet copies the text and says so; a file opens with its text copied.
    void desktopShareSheetCopiesAndSaysSo()
    {
        MemoryClipboard clipboard;
        RecordingUrlLauncher launcher;
        Notices notices;
        // Connected before the first share, since a spy does not see earlier signals.
        QSignalSpy posted(&notices, &Notices::posted);
        ClipboardShareSheet share(clipboard, launcher, notices);

        QVERIFY(share.shareText(message.text));
        QCOMPARE(clipboard.text(), message.text);
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.at(0).at(0).toString(), u"Текст скопійовано — вставте його в месенджер"_s);
        // Sharing a text must not open anything; the notice alone tells the user where the text
        // went.
        QVERIFY(launcher.opened.isEmpty());

        QVERIFY(share.shareFile(u"/tmp/cmr note.pdf"_s, u"CMR MSKU1234565"_s));
        // The space in the path is the reason to build the expected address with fromLocalFile().
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl::fromLocalFile(u"/tmp/cmr note.pdf"_s)});
        QCOMPARE(clipboard.text(), u"CMR MSKU1234565"_s);
        launcher.unavailableSchemes = {u"file"_s};
        // When the file cannot be opened the call reports failure, so the caller can react.
        QVERIFY(!share.shareFile(u"/tmp/other.pdf"_s, {}));
    }

    // What its owner left on the clipboard goes with the guard; what the user copied since
    // stays.
    void clipboardGuardTakesBackWhatItsOwnerLeft_data()
    {
        QTest::addColumn<QString>("userCopies");
        QTest::addColumn<QString>("left");
        QTest::newRow("left as put") << QString() << QString();
        QTest::newRow("the user copied something else") << u"my own note"_s << u"my own note"_s;
    }
    void clipboardGuardTakesBackWhatItsOwnerLeft()
    {
        QFETCH(QString, userCopies);
        QFETCH(QString, left);
        MemoryClipboard clipboard;
        {
            // The inner block ends the guard's life before the final check, as the taking back
            // happens in its destructor.
            ClipboardGuard guard(clipboard);
            guard.put(u"first"_s);
            QCOMPARE(clipboard.text(), u"first"_s);
            // A second put replaces the first. On release the clipboard must be empty, not back at
            // "first".
            guard.put(u"second"_s);
            // An empty column means that the user copied nothing in between, so the guard still
            // finds its own text.
            if (!userCopies.isEmpty())
                clipboard.setText(userCopies);
        }
        QCOMPARE(clipboard.text(), left);
    }

    // A text handed to a share sheet that copies it is taken back as well.
    void clipboardGuardTakesBackWhatAShareSheetCopied()
    {
        MemoryClipboard clipboard;
        RecordingUrlLauncher launcher;
        Notices notices;
        ClipboardShareSheet share(clipboard, launcher, notices);
        {
            ClipboardGuard guard(clipboard);
            // The share sheet writes the clipboard here, not the guard, so the guard has to be
            // told the text to recognise it later as its owner's.
            guard.remember(message.text);
            share.shareText(message.text);
        }
        QCOMPARE(clipboard.text(), QString());
    }

    // Without a GUI application the system clipboard reads empty and takes nothing.
    void systemClipboardWithoutAGuiApplication()
    {
        // Passes only because this program runs without a QGuiApplication; setText() must then be
        // harmless and text() empty.
        SystemClipboard clipboard;
        clipboard.setText(u"anything"_s);
        QCOMPARE(clipboard.text(), QString());
    }
};

// The GUI-less main is a condition of systemClipboardWithoutAGuiApplication(), so switching to
// QTEST_MAIN would change what that test meets.
QTEST_GUILESS_MAIN(TestMessengerService)
#include "tst_messenger_service.moc"
