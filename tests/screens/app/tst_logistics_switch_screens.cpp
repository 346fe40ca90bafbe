/*
 * Checks the company bar and the driver-move question through real widgets. For the bar, ownerOf
 * builds a session and BarWindow takes a token. barFor then pushes the bar onto the window's
 * navigator, so what it offers depends on session and token together. Switches records the
 * sessions the bar emits, and stored state is read back from the harness root's preferences. The
 * question needs no app shell: its test starts the awaitable dialog, clicks an answer and then
 * waits for the result.
 */
#include "claims_token.h"
#include "core/app/app_root.h"
#include "core/auth/session_storage_service.h"
#include "kept_session.h"
#include "screen_harness.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/logistics_switch_bar.h"
#include "screens/chrome/logistics_switch_dialog.h"
#include "screens/chrome/screen_navigator.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The home company is fixed to acme. companyId sets only the active one, so passing another id
// gives a session that has already switched.
AuthSession ownerOf(const QStringList &roles, const QStringList &linkedGroups,
                    const QString &companyId = u"acme"_s)
{
    return AuthSession(u"31611600001"_s, u"acme"_s, u"Ann"_s, roles, {.linkedGroups = linkedGroups})
        .withContext({.companyId = companyId});
}

// Keeps the combo box order, so comparing the result checks the order of the companies as well. An
// empty box gives an empty list.
QStringList companyEntriesOf(const QComboBox &companies)
{
    QStringList entries;
    for (int i = 0; i < companies.count(); ++i)
        entries << companies.itemText(i);
    return entries;
}

// The program's window, its requests carrying a token naming the given companies, on which the
// bar for a session is pushed on a screen of its own.
struct BarWindow
{
    explicit BarWindow(const QString &token)
        : harness(TestRoot{.sessionToken = token})
    {
        // QVERIFY cannot report from a constructor, so the outcome is kept and barFor turns a
        // failure into a null pointer.
        shown = harness.show(std::make_unique<AppShell>(harness.root()));
    }

    LogisticsSwitchBar *barFor(const AuthSession &session)
    {
        if (!shown)
            return nullptr;
        // The cast holds because the constructor put an AppShell into the harness, and the check
        // above has ruled out a failed show.
        auto &window = *static_cast<AppShell *>(harness.screen());
        const LogisticsSwitchBar::Services services = window.screens().companySwitch();
        // Session and services are captured by value, so the builder does not lean on this call's
        // locals. The layout hands the bar to the screen as its child, and the returned screen
        // owns both.
        window.navigator().push([session, services] {
            auto screen = std::make_unique<QWidget>();
            (new QVBoxLayout(screen.get()))->addWidget(new LogisticsSwitchBar(session, services));
            return screen;
        });
        return window.navigator().top()->findChild<LogisticsSwitchBar *>();
    }

    ScreenHarness harness;
    bool shown = false;
};

// The sessions a bar hands on, in order.
struct Switches
{
    explicit Switches(LogisticsSwitchBar &bar)
    {
        // The lambda keeps this object's address, so the recorder has to stay where it is for as
        // long as the bar may emit.
        QObject::connect(&bar, &LogisticsSwitchBar::switched,
                         [this](const AuthSession &session) { sessions << session; });
    }

    QList<AuthSession> sessions;
};

} // namespace

// The active-company bar of group and super-administrators, and the question before a planner
// moves a driver to another logistics company.
class TestLogisticsSwitchScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBarOffersTheVerifiedCompanies_data()
    {
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("linkedGroups");
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("selected");
        const QString acmeAndBeta = tokenFor({u"acme"_s, u"beta"_s});
        // gamma is linked in the session but absent from the token, so it is dropped. The home
        // company comes first although linkedGroups does not list it.
        QTest::newRow("group admin, one group not linked by the platform")
            << QStringList{u"group_admin"_s} << QStringList{u"gamma"_s, u"beta"_s} << u"acme"_s
            << acmeAndBeta << QStringList{u"ACME (домашня)"_s, u"BETA"_s} << u"ACME (домашня)"_s;
        // The active company is given as "Beta" and still selects BETA, so letter case must not
        // matter in the match.
        QTest::newRow("switched to a linked company")
            << QStringList{u"group_admin"_s} << QStringList{u"beta"_s} << u"Beta"_s << acmeAndBeta
            << QStringList{u"ACME (домашня)"_s, u"BETA"_s} << u"BETA"_s;
        // The token names only acme, yet gamma is offered: the flag passed as true lifts the check
        // against the named companies.
        QTest::newRow("super-admin across the platform")
            << QStringList{u"superadmin"_s} << QStringList{u"gamma"_s} << u"acme"_s
            << tokenFor({u"acme"_s}, true) << QStringList{u"ACME (домашня)"_s, u"GAMMA"_s}
            << u"ACME (домашня)"_s;
        // The token names beta, but the session links nothing. With only the home company left
        // there is no choice, and the bar hides.
        QTest::newRow("group admin without linked companies")
            << QStringList{u"group_admin"_s} << QStringList() << u"acme"_s << acmeAndBeta
            << QStringList() << QString();
        QTest::newRow("group admin whose groups are not linked")
            << QStringList{u"group_admin"_s} << QStringList{u"gamma"_s} << u"acme"_s << acmeAndBeta
            << QStringList() << QString();
        // beta is both linked and named by the token here, so the role alone keeps the bar away.
        QTest::newRow("planner") << QStringList{u"planner"_s} << QStringList{u"beta"_s} << u"acme"_s
                                 << acmeAndBeta << QStringList() << QString();
    }
    void theBarOffersTheVerifiedCompanies()
    {
        QFETCH(QStringList, roles);
        QFETCH(QStringList, linkedGroups);
        QFETCH(QString, companyId);
        QFETCH(QString, token);
        QFETCH(QStringList, entries);
        QFETCH(QString, selected);
        BarWindow window(token);

        LogisticsSwitchBar *bar = window.barFor(ownerOf(roles, linkedGroups, companyId));

        QVERIFY(bar);
        // isVisible also needs every ancestor to be shown, which is why the bar sits in a window
        // that is really on screen.
        QCOMPARE(bar->isVisible(), !entries.isEmpty());
        QCOMPARE(companyEntriesOf(*bar->companies()), entries);
        QCOMPARE(bar->companies()->currentText(), selected);
    }

    void choosingAnotherCompanyKeepsItForTheNextStart()
    {
        const QString token = tokenFor({u"acme"_s, u"beta"_s});
        BarWindow window(token);
        const AuthSession owner = ownerOf({u"group_admin"_s}, {u"beta"_s});
        QVERIFY(keepSession(window.harness.root(), owner, {token, {}}));
        // Signed in with remember-me: the session is stored and requests carry its token.
        window.harness.root().endpoint().setSessionToken(token);
        LogisticsSwitchBar *bar = window.barFor(owner);
        QVERIFY(bar);
        // Connected before the first activation, so an unwanted switch to the current company
        // would be counted too.
        const Switches switched(*bar);

        // Index 0 is acme, already the active company, and picking it again must announce nothing.
        bar->companies()->activated(bar->companies()->currentIndex());
        QCOMPARE(switched.sessions.size(), 0);
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the
        // signal is raised by hand afterwards.
        bar->companies()->setCurrentIndex(1);
        bar->companies()->activated(1);

        QCOMPARE(switched.sessions.size(), 1);
        const AuthSession &scoped = switched.sessions.first();
        QCOMPARE(scoped.companyId(), u"beta"_s);
        QCOMPARE(scoped.homeCompanyId(), u"acme"_s);
        // A new storage service reads the preferences, so this sees what the next start would load
        // and not a value held in memory.
        QCOMPARE(SessionStorageService(window.harness.root().preferences()).load()->companyId,
                 u"beta"_s);
    }

    // A user who did not ask to be remembered is not remembered by a switch either.
    void withoutAStoredSessionASwitchStoresNothing()
    {
        BarWindow window(tokenFor({u"acme"_s, u"beta"_s}));
        LogisticsSwitchBar *bar = window.barFor(ownerOf({u"group_admin"_s}, {u"beta"_s}));
        QVERIFY(bar);
        const Switches switched(*bar);

        bar->companies()->setCurrentIndex(1);
        bar->companies()->activated(1);

        // The switch still takes effect for the running program; only the storing is left out.
        QCOMPARE(switched.sessions.size(), 1);
        QVERIFY(!SessionStorageService(window.harness.root().preferences()).load());
    }

    void theQuestionBeforeAMove_data()
    {
        QTest::addColumn<bool>("midShift");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("confirm");
        // The names are passed as " acme" and "beta " and must appear as ACME and BETA, trimmed
        // and in capitals.
        QTest::newRow("outside a shift, confirmed")
            << false << u"Перемкнути водія з ACME на BETA?"_s << true;
        QTest::newRow("mid-shift, cancelled")
            << true
            << u"Водій зараз у зміні.\n\n• Для ACME — кінець зміни (звіт цій логістиці)\n"
               "• Особиста зміна водія + власника — триває в BETA\n"
               "• Чат / звіти / завдання між логістиками не змішуються\n\nПідтверди зміну."_s
            << false;
    }
    void theQuestionBeforeAMove()
    {
        QFETCH(bool, midShift);
        QFETCH(QString, text);
        QFETCH(bool, confirm);
        ScreenHarness harness;
        QVERIFY(harness.show(std::make_unique<QWidget>()));

        // The task is held without waiting, since the dialog has to be open and answered before
        // the result can arrive.
        auto asking
            = LogisticsSwitchDialog::confirm(harness.screen(), u" acme"_s, midShift, u"beta "_s);
        auto *dialog = harness.screen()->findChild<LogisticsSwitchDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), text);
        const QString answer = confirm ? u"Так, змінити"_s : u"Скасувати"_s;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }

        // Runs the event loop until the task ends, so one of the buttons must have been clicked by
        // now.
        QCOMPARE(QCoro::waitFor(asking), confirm);
    }
};

QTEST_MAIN(TestLogisticsSwitchScreens)
#include "tst_logistics_switch_screens.moc"
