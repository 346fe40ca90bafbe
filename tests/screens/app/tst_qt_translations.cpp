/*
 * Checks that texts supplied by Qt itself follow the language held by LocaleService. Tests build a
 * preference store, a LocaleService over it and then a QtTranslations bound to that service, in
 * this order because each refers to the one before. A language change passes from the service
 * through QtTranslations to the widgets, both those already shown and those built later.
 * clearOverride returns to the language the service was constructed with.
 */
#include "core/l10n/locale_service.h"
#include "core/l10n/qt_translations.h"
#include "memory_preference_store.h"
#include "screens/platform/desktop_image_picker.h"

#include <QCalendarWidget>
#include <QCoro/QCoroTask>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// button() gives null when the box lacks that button. The empty string then fails the comparison
// instead of crashing the test.
QString buttonText(const QDialogButtonBox &box, QDialogButtonBox::StandardButton button)
{
    const QPushButton *shown = box.button(button);
    return shown ? shown->text() : QString();
}

} // namespace

// Qt's own texts follow the interface language through the language service: the standard
// buttons of dialogs and message boxes, and the open-file dialog that stands for the camera.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Ukrainian") << u"uk"_s << u"Зберегти"_s << u"Скасувати"_s;
        QTest::newRow("German") << u"de"_s << u"Speichern"_s << u"Abbrechen"_s;
        // The service accepts this language, but Qt's buttons stay in English.
        QTest::newRow("one Qt has no translation of") << u"ga"_s << u"Save"_s << u"Cancel"_s;
    }
    void standardButtonsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, save);
        QFETCH(QString, cancel);
        MemoryPreferenceStore store;
        LocaleService locale(store, u"en"_s);
        const QtTranslations qtTexts(locale);
        // Built before the language changes, so this box has to be retranslated in place.
        QDialogButtonBox shown(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QCOMPARE(buttonText(shown, QDialogButtonBox::Save), u"Save"_s);
        QCOMPARE(buttonText(shown, QDialogButtonBox::Cancel), u"Cancel"_s);

        QVERIFY(locale.setLocale(language));
        // Polled because a shown widget may learn of the change only through the event loop. Once
        // Cancel has changed, Save can be compared directly.
        QTRY_COMPARE(buttonText(shown, QDialogButtonBox::Cancel), cancel);
        QCOMPARE(buttonText(shown, QDialogButtonBox::Save), save);
        // Built after the change and never shown, so its texts must be right from construction.
        const QMessageBox message(QMessageBox::Information, {}, {},
                                  QMessageBox::Save | QMessageBox::Cancel);
        QCOMPARE(message.button(QMessageBox::Save)->text(), save);
        QCOMPARE(message.button(QMessageBox::Cancel)->text(), cancel);

        QVERIFY(locale.clearOverride());
        QTRY_COMPARE(buttonText(shown, QDialogButtonBox::Cancel), u"Cancel"_s);
        QCOMPARE(buttonText(shown, QDialogButtonBox::Save), u"Save"_s);
    }

    // A calendar, as a date choice shows it, names its months in the language.
    void calendarsNameTheMonthsInTheLanguage()
    {
        MemoryPreferenceStore store;
        LocaleService locale(store, u"en"_s);
        const QtTranslations qtTexts(locale);
        QVERIFY(locale.setLocale(u"uk"_s));
        // A widget without a parent takes the default locale when it is built, so a new calendar
        // is made after each change.
        const QCalendarWidget ukrainian;
        // The standalone name is the nominative, "грудень", not the form used inside a date,
        // "грудня".
        QCOMPARE(ukrainian.locale().standaloneMonthName(12), u"грудень"_s);
        QVERIFY(locale.clearOverride());
        const QCalendarWidget english;
        QCOMPARE(english.locale().standaloneMonthName(12), u"December"_s);
    }

    // The texts go with the translations' owner, and a language stored before the start is
    // read at once.
    void theStoredLanguageHoldsWhileTheOwnerLives()
    {
        MemoryPreferenceStore store;
        LocaleService locale(store, u"en"_s);
        // Written straight to the store under the service's own key, as if left by an earlier run.
        // It has to precede init, which picks it up.
        QVERIFY(store.setString(LocaleService::choiceKey.toString(), u"uk"_s));
        locale.init();
        {
            // The inner scope ends the life of the translations while the service goes on holding
            // Ukrainian, so the English text below can only come from their removal.
            const QtTranslations qtTexts(locale);
            QVERIFY(qtTexts.isInstalled());
            const QDialogButtonBox shown(QDialogButtonBox::Cancel);
            QCOMPARE(buttonText(shown, QDialogButtonBox::Cancel), u"Скасувати"_s);
        }
        const QDialogButtonBox shown(QDialogButtonBox::Cancel);
        QCOMPARE(buttonText(shown, QDialogButtonBox::Cancel), u"Cancel"_s);
    }

    // The photo picker opens Qt's own file dialog, which speaks the program's language.
    void theFileDialogSpeaksTheLanguage()
    {
        MemoryPreferenceStore store;
        LocaleService locale(store, u"uk"_s);
        const QtTranslations qtTexts(locale);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DesktopImagePicker picker(&window);
        auto picking = picker.pickImage(ImageSource::camera, 80);
        QFileDialog *dialog = nullptr;
        // The dialog may open only once events run, so the search is repeated and its result kept
        // in the same expression.
        QTRY_VERIFY((dialog = window.findChild<QFileDialog *>()));
        // A native dialog would take its texts from the system and offer no Qt button box to look
        // into.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        const auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttonText(*buttons, QDialogButtonBox::Cancel), u"Скасувати"_s);
        // Rejecting ends the pick; without it the wait below would not return. A cancelled pick
        // yields no path.
        dialog->reject();
        QCOMPARE(QCoro::waitFor(picking).path, std::nullopt);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
