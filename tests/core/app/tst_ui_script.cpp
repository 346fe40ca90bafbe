/*
 * Checks a reader that turns script text into steps and a writer that turns a step back into its
 * line. The reader's result carries both a list of steps and an error text: an accepted script
 * leaves the error empty, a refused one leaves the list empty. Line numbers count from 1 and
 * appear both in the steps and in the errors.
 */
#include "core/app/ui_script.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using UiScript::Step;
using UiScript::Verb;

// Lets Step be a test column, which Qt Test stores by its metatype. The macro specialises a Qt
// template, so it stands at global scope.
Q_DECLARE_METATYPE(UiScript::Step)

// The developer's script of user steps: each line is read as one step, or the script is
// refused with the first line that is none.
class TestUiScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected steps name just the fields their verb fills; the others keep the defaults of
    // Step.
    void aLineIsReadAsItsStep_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Step>("step");
        QTest::newRow("click") << u"click shift"_s
                               << Step{.verb = Verb::click, .target = u"shift"_s, .line = 1};
        // The line is split after the first word alone, so the rest stays one target, inner blanks
        // and emoji included.
        QTest::newRow("a choice keeps its blanks and marks")
            << u"choose 🛑 Закрити зміну"_s
            << Step{.verb = Verb::choose, .target = u"🛑 Закрити зміну"_s, .line = 1};
        QTest::newRow("hold") << u"hold shift"_s
                              << Step{.verb = Verb::hold, .target = u"shift"_s, .line = 1};
        QTest::newRow("always-choose")
            << u"always-choose Пізніше"_s
            << Step{.verb = Verb::alwaysChoose, .target = u"Пізніше"_s, .line = 1};
        // One blank ends the name and the second already belongs to the text, which therefore
        // starts with a blank.
        QTest::newRow("typing: the name, then the text with its blanks")
            << u"type plateField  NL 12 AB"_s
            << Step{.verb = Verb::type,
                    .target = u"plateField"_s,
                    .text = u" NL 12 AB"_s,
                    .line = 1};
        QTest::newRow("await") << u"await 📥 В'їзд"_s
                               << Step{.verb = Verb::await, .target = u"📥 В'їзд"_s, .line = 1};
        QTest::newRow("await-gone")
            << u"await-gone ⏳"_s << Step{.verb = Verb::awaitGone, .target = u"⏳"_s, .line = 1};
        // The seconds may have a fraction and are stored as milliseconds: 1.5 becomes 1500ms.
        QTest::newRow("a wait in seconds, a fraction too")
            << u"wait 1.5"_s << Step{.verb = Verb::wait, .duration = 1500ms, .line = 1};
        // Without a factor, speed stays at its default instead of being reported as missing.
        QTest::newRow("fast-forward")
            << u"fast-forward"_s << Step{.verb = Verb::fastForward, .line = 1};
        QTest::newRow("fast-forward at a factor")
            << u"fast-forward 120"_s << Step{.verb = Verb::fastForward, .speed = 120, .line = 1};
        QTest::newRow("say, blanks around trimmed")
            << u"  say shift open  "_s
            << Step{.verb = Verb::say, .target = u"shift open"_s, .line = 1};
    }
    void aLineIsReadAsItsStep()
    {
        QFETCH(QString, line);
        QFETCH(Step, step);
        const UiScript::Parsed parsed = UiScript::parse(line);
        // Compared before the steps, so that a refused line fails with the reader's own message.
        QCOMPARE(parsed.error, QString());
        QCOMPARE(parsed.steps, QList<Step>{step});
    }

    // Comments and blank lines are skipped; each step keeps the number of its line.
    void stepsKeepTheirLines()
    {
        const UiScript::Parsed parsed
            = UiScript::parse(u"# the shift\n\nclick shift\n  # open it\nsay open\n"_s);
        QCOMPARE(parsed.error, QString());
        // A failed QCOMPARE leaves the function, so the indexing below is not reached with too few
        // steps.
        QCOMPARE(parsed.steps.size(), 2);
        QCOMPARE(parsed.steps[0].line, 3);
        QCOMPARE(parsed.steps[1].line, 5);
    }

    void aScriptWithALineThatIsNoStepIsRefused_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown word")
            << u"say hi\nrun rm -rf /"_s << u"line 2: \"run\" is no step"_s;
        QTest::newRow("click without a name")
            << u"click"_s << u"line 1: click takes what it is about"_s;
        QTest::newRow("type without a text")
            << u"type plateField"_s << u"line 1: type takes an object name and a text"_s;
        QTest::newRow("wait that is no number")
            << u"wait soon"_s << u"line 1: wait takes a number of seconds, not \"soon\""_s;
        // -3 does read as a number; it is refused for its sign, with the same message as a word.
        QTest::newRow("negative wait")
            << u"wait -3"_s << u"line 1: wait takes a number of seconds, not \"-3\""_s;
        QTest::newRow("fast-forward at a factor that is no number")
            << u"fast-forward fast"_s
            << u"line 1: fast-forward takes a factor of at least 1, not \"fast\""_s;
        // The lower bound is 1, so 0.5 is refused like a text that is no number.
        QTest::newRow("fast-forward slower than real time")
            << u"fast-forward 0.5"_s
            << u"line 1: fast-forward takes a factor of at least 1, not \"0.5\""_s;
    }
    void aScriptWithALineThatIsNoStepIsRefused()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        const UiScript::Parsed parsed = UiScript::parse(script);
        QCOMPARE(parsed.error, error);
        // The steps read before the bad line are not handed out either, so a caller cannot run
        // half a script.
        QVERIFY(parsed.steps.isEmpty());
    }

    // What a report names reads back as the same step.
    void aDescribedStepReadsBack_data()
    {
        // The lines are written just as describe writes them, since the result is compared as
        // text: 60 seconds come back as 60, without decimals, and a bare fast-forward gains no
        // factor.
        QTest::addColumn<QString>("line");
        QTest::newRow("click") << u"click confirm"_s;
        QTest::newRow("type") << u"type plateField NL12AB"_s;
        QTest::newRow("wait") << u"wait 60"_s;
        QTest::newRow("fast-forward") << u"fast-forward"_s;
        QTest::newRow("fast-forward at a factor") << u"fast-forward 120"_s;
    }
    void aDescribedStepReadsBack()
    {
        QFETCH(QString, line);
        const UiScript::Parsed parsed = UiScript::parse(line);
        // Guards first(), which must not be called on an empty list.
        QCOMPARE(parsed.steps.size(), 1);
        QCOMPARE(UiScript::describe(parsed.steps.first()), line);
    }
};

QTEST_GUILESS_MAIN(TestUiScript)
#include "tst_ui_script.moc"
