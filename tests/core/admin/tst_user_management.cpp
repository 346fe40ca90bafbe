/*
 * Checks how an administrator works with a company's accounts: listing and adding them, changing
 * roles and answering password reset requests. The controller gets its services from an
 * application root built on two fakes, one standing in for the accounts backend and one for
 * opening links. A test prepares the fakes, creates the controller and calls it, then compares
 * what the fakes recorded and which signals the controller sent. Answers arrive through the event
 * loop, so results are waited for with the QTRY macros, and checks that nothing happened let
 * pending events run first.
 */
#include "core/admin/user_management_controller.h"
#include "core/app/admin_controller_services.h"
#include "core/platform/notices.h"
#include "memory_accounts.h"
#include "recording_url_launcher.h"
#include "test_root.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Notice = UserManagementController::Notice;
// Registers the types with Qt's meta-type system, so that the data tables can use them as columns
// and QFETCH can read them back.
Q_DECLARE_METATYPE(std::optional<UserManagementController::Notice>)
Q_DECLARE_METATYPE(AccountsBackend::AccountChange)

namespace {

// The home company is acme, which is also the default company of userRecord() and controllerFor().
AuthSession sessionWithRoles(const QStringList &roles)
{
    return AuthSession(u"31600000001"_s, u"acme"_s, u"Ada"_s, roles);
}

// Fills the single "role" field, not "roles". The value may still name several roles, as
// "superadmin,driver" does further down.
AccountsBackend::UserMap userRecord(const QString &phone, const QString &role,
                                    const QString &company = u"acme"_s)
{
    return {{u"phone"_s, phone}, {u"role"_s, role}, {u"companyId"_s, company}};
}

} // namespace

class TestUserManagement : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryAccounts> m_accounts;
    // Shared with the root, so a test can look at the links the controller sent through it.
    std::shared_ptr<RecordingUrlLauncher> m_links;
    std::unique_ptr<AppRoot> m_root;

    // Returns after the account list has been read, so accounts a test wants listed must be in the
    // fake before this call. Null means the wait ran out. The controller uses services of m_root
    // and must be gone before cleanup() drops the root; as a local of the test it is.
    [[nodiscard]] std::unique_ptr<UserManagementController>
    controllerFor(const QStringList &roles, const QString &company = u"acme"_s)
    {
        auto controller = std::make_unique<UserManagementController>(
            company, sessionWithRoles(roles), ControllerServices::userManagement(*m_root));
        UserManagementController *const loading = controller.get();
        if (!QTest::qWaitFor([loading] { return !loading->isLoading(); }))
            return nullptr;
        return controller;
    }

private Q_SLOTS:
    // New fakes for every test and every table row, so nothing recorded in one is counted in the
    // next.
    void init()
    {
        m_accounts = std::make_shared<MemoryAccounts>();
        m_links = std::make_shared<RecordingUrlLauncher>();
        m_root = TestRoot{.urlLauncher = m_links, .dataSender = m_accounts}.build();
    }
    void cleanup() { m_root.reset(); }

    // An account added with its roles is on the list at once, with its one-time password
    // handed to the administrator once; the password is a fresh one every time.
    void anAddedAccountIsListedWithItsRoles()
    {
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        QSignalSpy passwords(controller.get(), &UserManagementController::oneTimePassword);
        // The driver role is chosen from the start, so this one toggle makes two roles.
        controller->toggleChosenRole(u"planner"_s);
        QCOMPARE(controller->chosenRoles(), (QStringList{u"driver"_s, u"planner"_s}));

        // Only the digits are kept: "+31 6-1234 5678" is stored as 31612345678.
        controller->addUser(u"+31 6-1234 5678"_s);
        // The fake starts without accounts, so a list of one shows that the add went through and
        // reached the list.
        QTRY_COMPARE(controller->users().size(), 1);
        QCOMPARE(m_accounts->added.size(), 1);
        QCOMPARE(m_accounts->added.first().phone, u"31612345678"_s);
        // The backend gets the roles as one text joined by commas, while the list gives them back
        // as separate roles.
        QCOMPARE(m_accounts->added.first().roles, u"driver,planner"_s);
        QCOMPARE(controller->users().first().roles, (QStringList{u"driver"_s, u"planner"_s}));
        QCOMPARE(passwords.size(), 1);
        QCOMPARE(passwords.first().at(0).toString(), u"31612345678"_s);
        const QString password = passwords.first().at(1).toString();
        // The password shown must be the very one sent to the backend, otherwise the user could
        // not sign in with it.
        QCOMPARE(password, m_accounts->added.first().password);
        QVERIFY(password.size() >= 8);
        // The roles stay chosen for the next account.
        QCOMPARE(controller->chosenRoles(), (QStringList{u"driver"_s, u"planner"_s}));

        // Added without choosing roles again, which works because the choice was kept. Just the
        // password has to differ.
        controller->addUser(u"0611111111"_s);
        QTRY_COMPARE(m_accounts->added.size(), 2);
        QVERIFY(m_accounts->added.at(1).password != password);
    }

    void anAccountIsNotAddedWithoutWhatItNeeds_data()
    {
        QTest::addColumn<QStringList>("sessionRoles");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("noRole");
        QTest::addColumn<std::optional<Notice>>("told");
        // Nothing is left of this phone once the characters that are not digits are taken out.
        QTest::newRow("no phone digits") << QStringList{u"group_admin"_s} << u" + - "_s << false
                                         << std::optional(Notice::phoneMissing);
        QTest::newRow("no role") << QStringList{u"superadmin"_s} << u"0611111111"_s << true
                                 << std::optional(Notice::noRoleChosen);
        // No notice is expected here: the add is dropped silently for someone who may not manage
        // accounts.
        QTest::newRow("a planner may not")
            << QStringList{u"planner"_s} << u"0611111111"_s << false << std::optional<Notice>();
    }
    void anAccountIsNotAddedWithoutWhatItNeeds()
    {
        QFETCH(QStringList, sessionRoles);
        QFETCH(QString, phone);
        QFETCH(bool, noRole);
        QFETCH(std::optional<Notice>, told);
        auto controller = controllerFor(sessionRoles);
        QVERIFY(controller);
        // Toggling the role chosen at the start switches it off and leaves none.
        if (noRole)
            controller->toggleChosenRole(u"driver"_s);
        // Created after the toggle, so that it records what addUser() tells and nothing earlier.
        QSignalSpy notices(controller.get(), &UserManagementController::told);
        controller->addUser(phone);
        QCoreApplication::processEvents();
        QVERIFY(m_accounts->added.isEmpty());
        // The list must be empty exactly when the row expects no notice; this also makes first()
        // below valid.
        QCOMPARE(notices.isEmpty(), !told);
        if (told)
            QCOMPARE(notices.first().first().value<Notice>(), *told);
    }

    // A refused add says why when the backend told it, and shows no password.
    void aRefusedAddSaysWhyAndShowsNoPassword_data()
    {
        // The backend's answer decides the notice: a plain failure gives the general refusal,
        // while missing rights and a phone already in use have a notice of their own.
        QTest::addColumn<AccountsBackend::AccountChange>("answer");
        QTest::addColumn<Notice>("notice");
        QTest::newRow("no answer") << AccountsBackend::AccountChange::failed << Notice::addRefused;
        QTest::newRow("no rights in this company")
            << AccountsBackend::AccountChange::refused << Notice::noRightsHere;
        QTest::newRow("phone taken")
            << AccountsBackend::AccountChange::exists << Notice::phoneTaken;
    }
    void aRefusedAddSaysWhyAndShowsNoPassword()
    {
        QFETCH(AccountsBackend::AccountChange, answer);
        QFETCH(Notice, notice);
        // Makes the fake answer writes with the chosen failure. Reads still work, so the
        // controller loads as usual.
        m_accounts->writesFail = true;
        m_accounts->failure = answer;
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        QSignalSpy passwords(controller.get(), &UserManagementController::oneTimePassword);
        QSignalSpy notices(controller.get(), &UserManagementController::told);
        controller->addUser(u"0611111111"_s);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().value<Notice>(), notice);
        QVERIFY(!UserManagementController::isSuccess(notice));
        // Checked after the notice has arrived, when the add is over and a password would have
        // been shown by now.
        QVERIFY(passwords.isEmpty());
    }

    // A role change the backend made in no account is no success: it says no rights.
    void aRoleChangeThatChangedNothingIsRefused_data()
    {
        QTest::addColumn<AccountsBackend::AccountChange>("answer");
        QTest::addColumn<Notice>("notice");
        QTest::newRow("no answer")
            << AccountsBackend::AccountChange::failed << Notice::rolesRefused;
        QTest::newRow("no rights in this company")
            << AccountsBackend::AccountChange::refused << Notice::noRightsHere;
    }
    void aRoleChangeThatChangedNothingIsRefused()
    {
        QFETCH(AccountsBackend::AccountChange, answer);
        QFETCH(Notice, notice);
        m_accounts->users = {userRecord(u"31622222222"_s, u"driver"_s)};
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        // The account is already loaded, so the failure concerns the role change alone.
        m_accounts->writesFail = true;
        m_accounts->failure = answer;
        QSignalSpy notices(controller.get(), &UserManagementController::told);
        // The second value holds the linked groups; the roles and the groups are sent in one
        // change.
        controller->saveRoles(controller->users().first(), {{u"planner"_s}, QString()});
        // Exactly one notice is expected, so a success told next to the refusal would fail here as
        // well.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().value<Notice>(), notice);
    }

    // The name typed for a new account goes with it, trimmed.
    void aNewAccountHasTheNameTyped()
    {
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        controller->addUser(u"0611111111"_s, u"  Olena Koval "_s);
        QTRY_COMPARE(m_accounts->added.size(), 1);
        QCOMPARE(m_accounts->added.first().name, u"Olena Koval"_s);
        QTRY_COMPARE(controller->users().size(), 1);
        // The title is a plus sign, the stored digits and the name. The leading zero stays: the
        // phone is not turned into an international number.
        QCOMPARE(controller->users().first().title(), u"+0611111111 · Olena Koval"_s);
    }

    // An administrator manages the accounts of its home company; those of a company it only
    // works for (a linked one) only in platform mode.
    void accountsAreManagedInTheHomeCompanyOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("platform");
        QTest::addColumn<bool>("manages");
        // The rows pair a company with the mode: velmar is refused to an administrator in the
        // ordinary mode and open to a super-administrator in platform mode.
        QTest::newRow("home") << u"group_admin"_s << u"acme"_s << false << true;
        QTest::newRow("linked") << u"group_admin"_s << u"velmar"_s << false << false;
        QTest::newRow("linked in platform mode") << u"superadmin"_s << u"velmar"_s << true << true;
    }
    void accountsAreManagedInTheHomeCompanyOnly()
    {
        QFETCH(QString, role);
        QFETCH(QString, company);
        QFETCH(bool, platform);
        QFETCH(bool, manages);
        // The context changes the company worked in and the mode, while the home company remains
        // acme; the difference between the two is what the permission depends on.
        const AuthSession session = sessionWithRoles({role}).withContext(
            {.companyId = company, .isPlatformMode = platform});
        // Built directly, because controllerFor() makes its session without a context. The loading
        // is not waited for: the permission comes from the session and is known at once.
        UserManagementController controller(company, session,
                                            ControllerServices::userManagement(*m_root));
        QCOMPARE(controller.canManage(), manages);
        controller.addUser(u"0611111111"_s);
        QCoreApplication::processEvents();
        // The add is tried in all the rows, so this shows that the permission is enforced by
        // addUser() itself and not merely reported by canManage().
        QCOMPARE(m_accounts->added.size(), manages ? 1 : 0);
    }

    // A role change names the account by phone and company, with the linked groups typed.
    void rolesOfAnAccountChange()
    {
        m_accounts->users = {userRecord(u"31622222222"_s, u"driver"_s)};
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        const CompanyUser user = controller->users().first();
        QVERIFY(controller->mayEditRoles(user));
        // The roles are sent in the order given, planner first, and the blanks around the linked
        // group are removed.
        controller->saveRoles(user, {{u"planner"_s, u"driver"_s}, u" velmar "_s});
        QTRY_COMPARE(m_accounts->roleChanges.size(), 1);
        const MemoryAccounts::RolesChange change = m_accounts->roleChanges.first();
        QCOMPARE(change.companyId, u"acme"_s);
        QCOMPARE(change.phone, u"31622222222"_s);
        QCOMPARE(change.roles, (QStringList{u"planner"_s, u"driver"_s}));
        QCOMPARE(change.linkedGroups, u"velmar"_s);
        // An empty role set is never sent.
        controller->saveRoles(user, {{}, QString()});
        QCoreApplication::processEvents();
        // Still the one change from before: the call with no roles was dropped.
        QCOMPARE(m_accounts->roleChanges.size(), 1);
    }

    // A group administrator may not touch the roles of an account that holds the
    // super-administrator role, even though the account is in its own company; another
    // super-administrator may.
    void superAdministratorsRolesAreTheirsAlone_data()
    {
        QTest::addColumn<QStringList>("sessionRoles");
        QTest::addColumn<bool>("mayEdit");
        QTest::newRow("group administrator") << QStringList{u"group_admin"_s} << false;
        QTest::newRow("super-administrator") << QStringList{u"superadmin"_s} << true;
    }
    void superAdministratorsRolesAreTheirsAlone()
    {
        QFETCH(QStringList, sessionRoles);
        QFETCH(bool, mayEdit);
        m_accounts->users = {userRecord(u"31633333333"_s, u"superadmin,driver"_s)};
        auto controller = controllerFor(sessionRoles);
        QVERIFY(controller);
        // Must exist before the question is asked, because mayEditRoles() does more than answer:
        // when it refuses, it sends the notice itself, at once.
        QSignalSpy notices(controller.get(), &UserManagementController::told);
        QCOMPARE(controller->mayEditRoles(controller->users().first()), mayEdit);
        // A permitted edit tells nothing, a refused one tells something, so the list is empty
        // exactly when mayEdit is true.
        QCOMPARE(notices.isEmpty(), mayEdit);
        if (!mayEdit)
            QCOMPARE(notices.first().first().value<Notice>(), Notice::superAdminRolesLocked);
    }

    // A record with neither role field is a driver; "roles" wins over "role".
    void recordsReadAsTheBackendGivesThem_data()
    {
        QTest::addColumn<AccountsBackend::UserMap>("record");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("title");
        // With no name in the record the title is the phone alone. The next row has a name that is
        // present but empty, and there the separator stays: "+316 · ".
        QTest::newRow("no role, no name") << AccountsBackend::UserMap{{u"phone"_s, u"316"_s}}
                                          << QStringList{u"driver"_s} << u"+316"_s;
        QTest::newRow("an empty name")
            << AccountsBackend::UserMap{{u"phone"_s, u"316"_s}, {u"name"_s, QString()}}
            << QStringList{u"driver"_s} << u"+316 · "_s;
        // "Planner; mechanic" is split at the semicolon, and the parts lose their blanks and
        // capitals. The driver in "role" is not added to them.
        QTest::newRow("roles over role")
            << AccountsBackend::UserMap{{u"phone"_s, u"316"_s},
                                        {u"role"_s, u"driver"_s},
                                        {u"roles"_s, u"Planner; mechanic"_s},
                                        {u"name"_s, u"Bo"_s}}
            << QStringList{u"planner"_s, u"mechanic"_s} << u"+316 · Bo"_s;
    }
    void recordsReadAsTheBackendGivesThem()
    {
        QFETCH(AccountsBackend::UserMap, record);
        QFETCH(QStringList, roles);
        QFETCH(QString, title);
        // The record is read without a controller or backend, so no waiting is needed.
        const CompanyUser user = CompanyUser::fromRecord(record);
        QCOMPARE(user.roles, roles);
        QCOMPARE(user.title(), title);
    }

    void aListThatCannotBeReadStaysShown()
    {
        m_accounts->users = {userRecord(u"31622222222"_s, u"driver"_s)};
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        QCOMPARE(controller->users().size(), 1);
        // Switched on after the first read, so there is a list to keep when the second one fails.
        m_accounts->readFails = true;
        // A failed read is told through the application's notices and not through the controller's
        // told signal, so the spy watches the root.
        QSignalSpy notices(&m_root->notices(), &Notices::posted);
        controller->reload();
        QTRY_VERIFY(!controller->isLoading());
        // The account from the first read is still there: a failed read must not look like a
        // company without accounts.
        QCOMPARE(controller->users().size(), 1);
        QCOMPARE(notices.size(), 1);
    }

    // The pending requests of this company's accounts are answered from the user management:
    // the account gets a new password, and the request is no longer pending. The administrator
    // is told whether WhatsApp opened with the message.
    void aResetRequestIsAnsweredHere_data()
    {
        // Lists the link schemes the fake cannot open. Without the whatsapp scheme the https
        // address is tried, and the message counts as not opened when both are missing.
        QTest::addColumn<QStringList>("unavailableSchemes");
        QTest::addColumn<bool>("opened");
        QTest::newRow("WhatsApp opens") << QStringList() << true;
        QTest::newRow("WhatsApp on the web") << QStringList{u"whatsapp"_s} << true;
        QTest::newRow("nothing opens") << QStringList{u"whatsapp"_s, u"https"_s} << false;
    }
    void aResetRequestIsAnsweredHere()
    {
        QFETCH(QStringList, unavailableSchemes);
        QFETCH(bool, opened);
        m_links->unavailableSchemes = unavailableSchemes;
        // One request is of the home company and one of velmar, so a list of one shows that the
        // other company's request is left out.
        m_accounts->requests = {{u"31644444444"_s, u"acme"_s, u"Ivan"_s, {}},
                                {u"31655555555"_s, u"velmar"_s, u"Olga"_s, {}}};
        auto controller = controllerFor({u"group_admin"_s});
        QVERIFY(controller);
        // The requests may arrive later than the account list that controllerFor() waits for, so
        // they get a wait of their own.
        QTRY_COMPARE(controller->pendingResets().size(), 1);
        const PasswordResetRequest request = controller->pendingResets().first();
        QCOMPARE(request.phone, u"31644444444"_s);

        // The signal carries, in this order, the phone, the new password, the message for the user
        // and whether a link opened.
        QSignalSpy given(controller.get(), &UserManagementController::resetPassword);
        controller->resets().answer(request);
        // The request disappears even when no link opened: the password has been changed by then,
        // and the administrator can still pass it on.
        QTRY_VERIFY(controller->pendingResets().isEmpty());
        // The administrator sees the new password once, with the message for the user.
        QCOMPARE(given.size(), 1);
        QCOMPARE(given.first().at(0).toString(), u"31644444444"_s);
        const QString password = given.first().at(1).toString();
        // A password given on reset has exactly eight characters.
        QCOMPARE(password.size(), 8);
        QVERIFY(given.first().at(2).toString().contains(u"Новий пароль: "_s + password));
        QCOMPARE(given.first().at(3).toBool(), opened);
        // The fake records a reset as company and phone joined by a colon, so this also shows that
        // the right company was named and that there was one reset.
        QCOMPARE(m_accounts->resets, (QList<QString>{u"acme:31644444444"_s}));
        // The new password goes to the user's own phone, through WhatsApp.
        QVERIFY(!m_links->opened.isEmpty());
        // This holds in the row where nothing opens as well, so the fake's list contains the links
        // that were tried, not just those that worked.
        QVERIFY(m_links->opened.first().toString().contains(u"31644444444"_s));
    }

    // Someone who may not manage accounts reads no requests.
    void aPlannerSeesNoResetRequests()
    {
        // The request is of the planner's own company, so it is the missing right that hides it
        // and not the company.
        m_accounts->requests = {{u"31644444444"_s, u"acme"_s, u"Ivan"_s, {}}};
        auto controller = controllerFor({u"planner"_s});
        QVERIFY(controller);
        // Lets a read that was started by mistake finish, so that an empty list means no requests
        // were taken in.
        QCoreApplication::processEvents();
        QVERIFY(controller->pendingResets().isEmpty());
    }
};

QTEST_MAIN(TestUserManagement)
#include "tst_user_management.moc"
