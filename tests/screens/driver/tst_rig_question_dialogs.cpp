/*
 * Drives the rig action dialogs through their real widgets. A test calls an ask method on a shown
 * parent widget, finds the dialog by object name, checks its texts, presses a button or Escape,
 * and then waits for the task to deliver the answer. The wait has to come last: the answer depends
 * on the dialog being closed, so waiting before the click would leave nobody to close it. The data
 * rows pair a button's object name with the answer expected from it, and an empty name stands for
 * Escape.
 */
#include "plain_task.h"
#include "screens/driver_widgets/rig_question_dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// The search goes down from the screen, so it finds just dialogs that have the screen as an
// ancestor. It gives null when none has that name, which is why the tests verify the pointer
// before they use it.
QDialog *openDialog(QWidget &screen, const QString &name)
{
    return screen.findChild<QDialog *>(name);
}

// Presses the button of that object name, or Escape for an empty name.
void answer(QDialog *dialog, const QString &button)
{
    if (button.isEmpty())
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->findChild<QPushButton *>(button)->click();
}

} // namespace

// The rig actions' questions as the driver screen shows them: their texts, and the answer of
// each button.
class TestRigQuestionDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theUncoupleQuestionKeepsOrClearsTheContainer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<UncoupleChoice>>("choice");
        QTest::newRow("keep") << u"answer2"_s << u"З контейнером (для наступного)"_s
                              << std::optional(UncoupleChoice::keep);
        QTest::newRow("clear") << u"answer3"_s << u"Без контейнера (очистити)"_s
                               << std::optional(UncoupleChoice::clear);
        QTest::newRow("cancel") << u"answer0"_s << u"Скасувати"_s
                                << std::optional<UncoupleChoice>();
        // Escape has no button, so the empty label also skips the label check; the answer is the
        // same empty optional as for the cancel button.
        QTest::newRow("escape") << QString() << QString() << std::optional<UncoupleChoice>();
    }
    void theUncoupleQuestionKeepsOrClearsTheContainer()
    {
        QFETCH(QString, button);
        QFETCH(QString, label);
        QFETCH(std::optional<UncoupleChoice>, choice);
        QWidget screen;
        screen.show();
        RigQuestionDialogs prompts(&screen);
        // The dialog is looked up right after this call with no turn of the event loop between, so
        // it has to be open by the time the task is returned.
        auto asking = prompts.askUncouple({u"MSCU1234565"_s});
        QDialog *dialog = openDialog(screen, u"uncoupleQuestion"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Відчепити шасі"_s);
        QVERIFY(dialog->findChild<QLabel *>(u"dialogText"_s)->text().contains(u"MSCU1234565"_s));
        if (!label.isEmpty())
            QCOMPARE(dialog->findChild<QPushButton *>(button)->text(), label);
        answer(dialog, button);
        QCOMPARE(QCoro::waitFor(asking), choice);
    }

    // Only its buttons close the question which container is right.
    void theConflictQuestionIsClosedOnlyByItsButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<ContainerConflictChoice>("choice");
        QTest::newRow("mine") << u"answer2"_s << ContainerConflictChoice::trip;
        QTest::newRow("the chassis's") << u"answer3"_s << ContainerConflictChoice::db;
        QTest::newRow("cancel") << u"answer0"_s << ContainerConflictChoice::cancel;
    }
    void theConflictQuestionIsClosedOnlyByItsButtons()
    {
        QFETCH(QString, button);
        QFETCH(ContainerConflictChoice, choice);
        QWidget screen;
        screen.show();
        RigQuestionDialogs prompts(&screen);
        auto asking = plainTask(
            prompts.askContainerConflict({u"MSCU1234565"_s, u"S1"_s, u"TGHU7654321"_s, QString()}));
        QDialog *dialog = openDialog(screen, u"containerConflictQuestion"_s);
        QVERIFY(dialog);
        // The fourth field is empty, so the second container stands without brackets, while the
        // first is followed by its "(S1)".
        QCOMPARE(dialog->findChild<QLabel *>(u"dialogText"_s)->text(),
                 u"У вас уже: MSCU1234565 (S1)\nНа шасі / у базі: TGHU7654321\n\n"
                 u"Не перезаписуємо мовчки — оберіть."_s);
        // Escape must neither finish the task nor hide the dialog. Both are checked, since a
        // hidden dialog with an unfinished task would leave the caller waiting with nothing to
        // press.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!asking.isReady());
        QVERIFY(dialog->isVisible());
        answer(dialog, button);
        // The cancel row too expects a filled optional that holds cancel, unlike the uncouple
        // question, where cancelling gives an empty one.
        QCOMPARE(QCoro::waitFor(asking), std::optional(choice));
    }

    void theSwapIsConfirmedOnlyByItsButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirm") << u"answer1"_s << true;
        QTest::newRow("cancel") << u"answer0"_s << false;
        QTest::newRow("escape") << QString() << false;
    }
    void theSwapIsConfirmedOnlyByItsButton()
    {
        QFETCH(QString, button);
        QFETCH(bool, confirmed);
        QWidget screen;
        screen.show();
        RigQuestionDialogs prompts(&screen);
        const QString warning
            = u"Контейнер залишиться на старому шасі — поля контейнера будуть очищені."_s;
        auto asking = prompts.confirmSwap({u"🔄 Заміна шасі"_s, u"CH1"_s, u"CH2\n12"_s, warning});
        QDialog *dialog = openDialog(screen, u"swapConfirmation"_s);
        QVERIFY(dialog);
        const QString text = dialog->findChild<QLabel *>(u"dialogText"_s)->text();
        QVERIFY(text.contains(u"CH1"_s));
        // The line break inside the second value has to survive into the shown text.
        QVERIFY(text.contains(u"CH2\n12"_s));
        QVERIFY(text.endsWith(warning));
        answer(dialog, button);
        QCOMPARE(QCoro::waitFor(asking), confirmed);
    }

    void theNextCarrierFormGivesWhatWasTyped()
    {
        QWidget screen;
        screen.show();
        RigQuestionDialogs prompts(&screen);
        auto asking = prompts.askNextCarrier(u"MSCU1234565"_s);
        QDialog *form = openDialog(screen, u"cmrContainerHandoff"_s);
        QVERIFY(form);
        // The outer spaces and the small letters are typed on purpose: the form trims the company
        // name and turns the plate "bt-45-xl" into "BT-45-XL".
        QTest::keyClicks(form->findChild<QLineEdit *>(u"handoffCompany"_s), u" Lindqvist BV "_s);
        QTest::keyClicks(form->findChild<QLineEdit *>(u"handoffTruckPlate"_s), u"bt-45-xl"_s);
        QTest::keyClicks(form->findChild<QLineEdit *>(u"handoffLastName"_s), u"Verbeek"_s);
        form->findChild<QPushButton *>(u"confirm"_s)->click();
        const std::optional<CmrNextCarrier> carrier = QCoro::waitFor(asking);
        QVERIFY(carrier);
        QCOMPARE(carrier->companyName, u"Lindqvist BV"_s);
        QCOMPARE(carrier->truckPlate, u"BT-45-XL"_s);
        QCOMPARE(carrier->driverLastName, u"Verbeek"_s);
        QVERIFY(!carrier->pending);
    }

    void aClosedNextCarrierFormGivesNothing()
    {
        QWidget screen;
        screen.show();
        RigQuestionDialogs prompts(&screen);
        auto asking = prompts.askNextCarrier(u"MSCU1234565"_s);
        QDialog *form = openDialog(screen, u"cmrContainerHandoff"_s);
        QVERIFY(form);
        // Something is typed before the cancel, so the empty result shows that cancelling drops
        // the input and not just that the form was blank.
        QTest::keyClicks(form->findChild<QLineEdit *>(u"handoffCompany"_s), u"Lindqvist BV"_s);
        form->findChild<QPushButton *>(u"cancel"_s)->click();
        QCOMPARE(QCoro::waitFor(asking), std::nullopt);
    }
};

QTEST_MAIN(TestRigQuestionDialogs)
#include "tst_rig_question_dialogs.moc"
