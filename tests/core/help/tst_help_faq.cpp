/*
 * Checks the offline help search from its parts up to the chat: keywords are cut from a question,
 * cards are scored by them, the best card becomes the answer, and a conversation stores both
 * sides. Three checks are data-driven: Qt Test runs the _data slot first, then its partner once
 * for each row. Card searches use the program's own driver cards, so the expected numbers depend
 * on card order and wording, while the scoring and tie checks build small cards of their own.
 */
#include "core/help/driver_help_items.h"
#include "core/help/faq_conversation.h"
#include "core/help/help_faq_assistant.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString guide = u"https://guide.test/start.html"_s;

// The answer as the card it came from: its position in the list, 0 for none.
int answeredCard(const QString &question)
{
    const QList<FaqItem> items = DriverHelpItems::all(guide);
    const std::optional<QString> answer = HelpFaqAssistant::answer(question, items);
    if (!answer)
        return 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (*answer == items.at(i).title + u"\n\n"_s + items.at(i).body)
            return int(i) + 1;
    }
    // An answer came but equals no card's title, blank line and body. No row expects -1, so a
    // changed answer format fails even where the right card was found.
    return -1;
}

} // namespace

// The offline FAQ: which card a question finds, how keywords are cut and scored, and the
// conversation that shows it.
class TestHelpFaq : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCardsEndTheFirstWithTheGuide()
    {
        const QList<FaqItem> items = DriverHelpItems::all(guide);
        QCOMPARE(items.size(), 14);
        QVERIFY(items.first().body.endsWith(u"Повна інструкція: "_s + guide));
        QCOMPARE(items.at(5).title, u"📄 CMR"_s);
        QCOMPARE(items.last().title, u"💬 Зворотний зв'язок"_s);
    }

    void aQuestionFindsItsCard_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("card");
        QTest::newRow("CMR, in the title and the body") << u"CMR"_s << 6;
        QTest::newRow("cmr in lower case") << u"  cmr "_s << 6;
        // The apostrophe cuts the word into "в" and "їзд", and the one-letter piece is dropped, so
        // the search runs on "їзд" alone.
        QTest::newRow("apostrophe: only the tail, earliest of three") << u"в'їзд"_s << 4;
        QTest::newRow("a title word outweighs body hits") << u"оновлення"_s << 12;
        QTest::newRow("one letter") << u"x"_s << 0;
        QTest::newRow("two-letter words joined find nothing") << u"як ти"_s << 0;
        QTest::newRow("a word in no card") << u"гелікоптер"_s << 0;
        QTest::newRow("blank") << u"   "_s << 0;
    }
    void aQuestionFindsItsCard()
    {
        QFETCH(QString, question);
        QFETCH(int, card);
        QCOMPARE(answeredCard(question), card);
    }

    void keywordsAreCutAndKeptOnce_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("short pieces dropped") << u"в'їзд"_s << QStringList{u"їзд"_s};
        QTest::newRow("repeats once, in order")
            << u"Старт зміни, старт!"_s << QStringList{u"старт"_s, u"зміни"_s};
        QTest::newRow("digits and latin kept") << u"ELC1 gps"_s << QStringList{u"elc1"_s, u"gps"_s};
        // Words need three characters to count: "gps" stays, "як" and "ти" do not. With none left,
        // the question is joined without its blanks, and that needs two characters, so " я " gives
        // an empty list.
        QTest::newRow("no long word: the question without blanks")
            << u"як ти"_s << QStringList{u"якти"_s};
        QTest::newRow("nothing of two characters") << u" я "_s << QStringList{};
    }
    void keywordsAreCutAndKeptOnce()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, keywords);
        QCOMPARE(HelpFaqAssistant::keywords(question), keywords);
    }

    void scoresCountLengthAndTitle_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<int>("score");
        // The card scored here has the title "Title" and the body "xx abcdef". A three-letter body
        // hit gives 2 and a five-letter one 3; "tit" matches the title whatever its case and gives
        // 6, so "abc" with "tit" makes 8.
        QTest::newRow("short, body only") << QStringList{u"abc"_s} << 2;
        QTest::newRow("long, body only") << QStringList{u"abcde"_s} << 3;
        QTest::newRow("short, in the title") << QStringList{u"tit"_s} << 6;
        QTest::newRow("two keywords add up") << QStringList{u"abc"_s, u"tit"_s} << 8;
        QTest::newRow("missing") << QStringList{u"zzz"_s} << 0;
    }
    void scoresCountLengthAndTitle()
    {
        QFETCH(QStringList, keywords);
        QFETCH(int, score);
        QCOMPARE(HelpFaqAssistant::score({u"Title"_s, u"xx abcdef"_s}, keywords), score);
    }

    void aTieGoesToTheEarlierCard()
    {
        // Both cards hold the word in the body only and so score alike; a later card must score
        // higher, not equal, to win.
        const QList<FaqItem> items{{u"one"_s, u"gate"_s}, {u"two"_s, u"gate"_s}};
        QCOMPARE(HelpFaqAssistant::answer(u"gate"_s, items), u"one\n\ngate"_s);
        QCOMPARE(HelpFaqAssistant::answer(u"gate"_s, {}), std::nullopt);
    }

    void theConversationAddsQuestionAndAnswer()
    {
        FaqConversation talk(DriverHelpItems::all(guide));
        QCOMPARE(talk.messages().size(), 1);
        QVERIFY(!talk.messages().first().fromUser);
        QVERIFY(!talk.ask(u"   "_s));
        QCOMPARE(talk.messages().size(), 1);
        QVERIFY(talk.ask(u"  CMR  "_s));
        QVERIFY(talk.ask(u"x"_s));
        // The opening message plus two for each accepted question: 1 + 2 + 2 = 5. "x" finds no
        // card but still counts as asked, and its answer is the not-found text at index 4.
        QCOMPARE(talk.messages().size(), 5);
        QCOMPARE(talk.messages().at(1), (FaqConversation::Message{true, u"CMR"_s}));
        QVERIFY(talk.messages().at(2).text.startsWith(u"📄 CMR\n\n"_s));
        QCOMPARE(talk.messages().at(4).text,
                 u"Не знайшов у довідці. Спробуйте інші слова або ☰ → «Написати нам»."_s);
    }
};

QTEST_GUILESS_MAIN(TestHelpFaq)
#include "tst_help_faq.moc"
