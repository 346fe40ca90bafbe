/*
 * Tests the report settings panel's controller from loading through editing to saving, with the
 * company profile store, the device preferences, the clock and the notices all replaced by
 * in-memory ones. A test fills the stored profile or the device copy, opens the controller, which
 * loads at once, edits through its setters, then saves and compares what reached the backend, the
 * device and the last notice. Opening must come before saving, as the controller does not exist
 * until then. Failures are switched on with flags of the backend, and the pure rule functions are
 * called without a controller.
 */
#include "core/platform/notices.h"
#include "core/reports/report_settings_controller.h"
#include "core/reports/report_test_config.h"
#include "memory_company_profiles.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QString company = u"acme"_s;
// The key ends with the company id, so it has to change together with the constant above; a
// mismatch would make the device copy look absent.
const QString localRulesKey = u"report_rules_v2_acme"_s;

ReportDeliveryRoute groupRoute(const QString &link, const QString &label)
{
    // Starts from a new route, so that whatever is not set here has the same values as a route
    // added in the panel.
    ReportDeliveryRoute route = ReportSettingsRules::newRoute();
    route.recipient = ReportRecipientId::whatsappGroup;
    route.channel = ReportChannelId::whatsapp;
    route.whatsappGroupLink = link;
    route.customLabel = label;
    return route;
}

// The default rules with the gateIn rule switched on and given these routes. The other rules keep
// their defaults, so two results differ in gateIn alone.
ReportRulesConfig rulesWithGateInRoutes(const QList<ReportDeliveryRoute> &routes)
{
    ReportRulesConfig config = ReportRulesConfig::defaults();
    // Taken by reference, because the changed copy has to be written back into the config.
    for (ReportRule &rule : config.rules) {
        if (rule.event == ReportEventId::gateIn)
            rule = rule.copyWith({.enabled = true, .routes = routes});
    }
    return config;
}

// The panel's controller over a backend and a device of its own, signed in as a planner.
struct Fixture
{
    // The members up to the notices are lent to the controller. Being declared before it, they are
    // destroyed after it.
    MemoryCompanyProfiles backend;
    MemoryPreferenceStore preferences;
    // This moment comes back in the stamps of a save as 2026-03-02T09:30:00.000Z.
    VirtualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 30), QTimeZone::utc())};
    Notices notices;
    // Listens from the start, before a controller exists, so a notice posted during loading is
    // recorded as well.
    QSignalSpy posted{&notices, &Notices::posted};
    std::unique_ptr<ReportSettingsController> controller;

    // The name goes into the session and from there into the stamp of a save; a blank one tests
    // the fallback to the phone.
    explicit Fixture(QString signedInName = u"Olena Planner"_s)
        : name(std::move(signedInName))
    {
    }

    // Builds the controller and returns once the profile is loaded. The backend and the
    // preferences must be filled before, as the loading reads them.
    ReportSettingsController &open()
    {
        controller = std::make_unique<ReportSettingsController>(
            ReportSettingsController::Services{backend, preferences, clock, notices}, company,
            AuthSession(u"31655500011"_s, company, name, {u"planner"_s}));
        // Attached before the load, or a change signalled during the call would be missed.
        QSignalSpy loaded(controller.get(), &ReportSettingsController::loadingChanged);
        controller->load();
        // A load that ended within the call has already sent its signal, and waiting for it would
        // time out. The check sits in a lambda because QVERIFY returns without a value, which a
        // function returning a reference cannot do.
        if (controller->isLoading())
            [&] { QVERIFY(loaded.wait(1000)); }();
        return *controller;
    }

    // Needs open() first. A save that is refused or blocked also passes through here, so it too
    // must raise and lower the saving flag.
    void saveAndSettle()
    {
        QSignalSpy saving(controller.get(), &ReportSettingsController::savingChanged);
        controller->save();
        // The first change is saving switched on, the second is it switched off again; at two the
        // outcome is settled. The macro keeps the event loop running meanwhile.
        QTRY_COMPARE(saving.count(), 2);
    }

    [[nodiscard]] QString lastNotice() const
    {
        // The text is the first argument of the latest signal; with no notice posted the result is
        // an empty string.
        return posted.isEmpty() ? QString() : posted.last().first().toString();
    }

    QString name;
};

} // namespace

class TestReportSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsShowThreeEnabledEventsWithFourRoutes()
    {
        Fixture fixture;
        // Neither a profile nor a device copy exists here, so the controller falls back to the
        // defaults.
        const ReportRulesConfig &rules = fixture.open().rules();
        QList<ReportEventId> enabled;
        for (const ReportRule &rule : rules.rules) {
            if (rule.enabled)
                enabled.append(rule.event);
        }
        // The lists are compared in order, so the sequence of the rules counts and not just which
        // are on.
        QCOMPARE(enabled,
                 (QList{ReportEventId::shiftEnd, ReportEventId::terminalDwell,
                        ReportEventId::dailySummary}));
        QCOMPARE(ReportSettingsRules::activeRouteCount(rules), 4);
    }

    void profileRulesWinOverTheDeviceCopy_data()
    {
        QTest::addColumn<bool>("profileHasRules");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("expectProfileRules");
        QTest::newRow("profile rules") << true << false << true;
        QTest::newRow("profile without rules") << false << false << false;
        // The stored profile does hold rules in this row; the device copy is shown because they
        // could not be read.
        QTest::newRow("read failed") << true << true << false;
    }
    void profileRulesWinOverTheDeviceCopy()
    {
        QFETCH(bool, profileHasRules);
        QFETCH(bool, readFails);
        QFETCH(bool, expectProfileRules);
        // One gateIn route in the profile against two on the device: the two configs are never
        // equal, so the comparison tells which one was shown.
        const ReportRulesConfig profileRules
            = rulesWithGateInRoutes({ReportSettingsRules::newRoute()});
        const ReportRulesConfig localRules = rulesWithGateInRoutes(
            {ReportSettingsRules::newRoute(), ReportSettingsRules::newRoute()});
        Fixture fixture;
        CompanyProfile profile;
        profile.companyId = company;
        // An empty string stands for a profile in which no rules were ever saved.
        profile.reportRulesJson = profileHasRules ? profileRules.toJsonString() : QString();
        fixture.backend.stored = profile;
        fixture.backend.readFails = readFails;
        fixture.preferences.setValue(localRulesKey, localRules.toJsonString());

        const ReportRulesConfig shown = fixture.open().rules();

        QCOMPARE(shown, expectProfileRules ? profileRules : localRules);
    }

    void groupFieldsTakeTheFirstLinkedGroupRoute()
    {
        Fixture fixture;
        CompanyProfile profile;
        profile.companyId = company;
        // The first route has a label but no link and is passed over whole: the name shown must
        // come from the same route as the link. The spaces around the link are there to be
        // trimmed.
        profile.reportRulesJson
            = rulesWithGateInRoutes({groupRoute({}, u"No link"_s),
                                     groupRoute(u" https://chat.whatsapp.com/abc "_s, u"Fleet"_s)})
                  .toJsonString();
        fixture.backend.stored = profile;

        const ReportContactFields fields = fixture.open().fields();

        QCOMPARE(fields.groupLink, u"https://chat.whatsapp.com/abc"_s);
        QCOMPARE(fields.groupName, u"Fleet"_s);
    }

    void stampLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("label") << u"Olena"_s << u"316"_s << u"Olena"_s;
        // The plus is added to a phone alone; with no phone the result stays empty and is not a
        // lone "+".
        QTest::newRow("phone only") << QString() << u"31655"_s << u"+31655"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void stampLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, phone);
        QFETCH(QString, expected);
        QCOMPARE(ReportSettingsRules::stampLabel(label, phone), expected);
    }

    // What the dispatch and the driver screen read back: the versioned rules with who saved
    // them, phones as digits and e-mails trimmed, the other settings as stored.
    void saveWritesStampedRulesAndCleanContacts()
    {
        Fixture fixture;
        CompanyProfile stored;
        stored.companyId = company;
        stored.legalName = u"Acme Haulage"_s;
        stored.preferredMessenger = u"signal"_s;
        // Stored as off on purpose: the save is expected to switch the shift, trip and gate
        // reports on whatever the profile had.
        stored.reportShift = false;
        stored.reportDelivery = ReportDeliveryMode::externalOnly;
        stored.chatConfigJson = ChatConfig().copyWith({.groupEnabled = false}).toJsonString();
        fixture.backend.stored = stored;
        ReportSettingsController &controller = fixture.open();
        // A copy of the loaded rules is changed and handed back through the setter, so the other
        // counting switches keep their values.
        TripCountRules counting = controller.rules().tripCountRules;
        counting.countDropPickAsTripSplit = true;
        controller.setTripCountRules(counting);
        // Phones carry signs and spaces and the texts have stray blanks, a tab among them, to show
        // what the save strips.
        controller.setFields({.ownerWhatsApp = u"+31 (6) 12-34"_s,
                              .plannerWhatsApp = u" 0031 6 99 "_s,
                              .ownerEmail = u"  owner@acme.test "_s,
                              .plannerEmail = u"plan@acme.test\t"_s,
                              .groupLink = u" https://chat.whatsapp.com/x "_s,
                              .groupName = u" Fleet "_s,
                              .testMode = true,
                              .testWhatsApp = u"+31 6 000"_s,
                              .testEmail = u" test@acme.test "_s});

        fixture.saveAndSettle();

        QCOMPARE(fixture.backend.saves.size(), 1);
        const CompanyProfile saved = fixture.backend.saves.first();
        // Just the digits stay: "+31 (6) 12-34" gives 31, 6, 12 and 34, joined to 3161234.
        QCOMPARE(saved.ownerWhatsApp, u"3161234"_s);
        // Leading zeros are digits too and stay; 00 is not rewritten as a country prefix.
        QCOMPARE(saved.plannerWhatsApp, u"0031699"_s);
        QCOMPARE(saved.ownerEmail, u"owner@acme.test"_s);
        QCOMPARE(saved.plannerEmail, u"plan@acme.test"_s);
        QVERIFY(saved.reportShift && saved.reportTrip && saved.reportGate);
        // The panel has no field for these three, so they must come through from the stored
        // profile.
        QCOMPARE(saved.legalName, u"Acme Haulage"_s);
        QCOMPARE(saved.preferredMessenger, u"signal"_s);
        QCOMPARE(saved.reportDelivery, ReportDeliveryMode::externalOnly);
        // The group's link and name are kept in the chat settings. They are merged into the stored
        // ones, so the group switch that was off stays off.
        const ChatConfig chat = saved.chatConfig();
        QVERIFY(!chat.groupEnabled);
        QCOMPARE(chat.whatsappGroupLink, u"https://chat.whatsapp.com/x"_s);
        QCOMPARE(chat.whatsappGroupName, u"Fleet"_s);

        // Read as raw JSON, since the parsed rules would not show the version number or the exact
        // names of the stamp keys.
        const QJsonObject envelope
            = QJsonDocument::fromJson(saved.reportRulesJson.toUtf8()).object();
        QCOMPARE(envelope.value(u"v"_s).toInt(), 3);
        const QString savedAt = u"2026-03-02T09:30:00.000Z"_s;
        QCOMPARE(envelope.value(u"updatedByPhone"_s).toString(), u"31655500011"_s);
        QCOMPARE(envelope.value(u"updatedByLabel"_s).toString(), u"Olena Planner"_s);
        QCOMPARE(envelope.value(u"updatedAtIso"_s).toString(), savedAt);
        const ReportRulesConfig rules = saved.reportRules();
        QVERIFY(rules.tripCountRules.countDropPickAsTripSplit);
        // The stamp is written twice, on the whole rules and on the trip counting part, with the
        // same phone, label and time.
        QCOMPARE(rules.tripCountRules.updatedByPhone, u"31655500011"_s);
        QCOMPARE(rules.tripCountRules.updatedByLabel, u"Olena Planner"_s);
        QCOMPARE(rules.tripCountRules.updatedAtIso, savedAt);
        // After the save the controller holds the stamped rules itself, so the panel shows what
        // was written.
        QCOMPARE(controller.rules(), rules);

        // The device gets the very string the profile got, not a second serialization of the
        // rules.
        QCOMPARE(fixture.preferences.string(localRulesKey), std::optional(saved.reportRulesJson));
        // The test recipients are read back from the device preferences under the company, cleaned
        // like the others: "+31 6 000" becomes 316000.
        QCOMPARE(ReportTestConfig::load(fixture.preferences, company),
                 (ReportTestConfig{true, u"316000"_s, u"test@acme.test"_s}));
        QCOMPARE(fixture.lastNotice(), u"✅ Збережено (тестовий режим)"_s);
    }

    void unnamedSessionStampsItsPhone()
    {
        // Two spaces are not an empty string, so the name has to be trimmed before it is judged
        // missing.
        Fixture fixture(u"  "_s);
        fixture.open();
        fixture.saveAndSettle();
        // No profile was stored for this company, and the save still has to reach the backend.
        const ReportRulesConfig rules = fixture.backend.saves.first().reportRules();
        QCOMPARE(rules.updatedByLabel, u"31655500011"_s);
        QCOMPARE(fixture.lastNotice(), u"✅ Збережено"_s);
    }

    void hiddenCountSwitchesKeepTheirLoadedValues()
    {
        Fixture fixture;
        ReportRulesConfig loaded = ReportRulesConfig::defaults();
        // These two values stand for switches the panel does not show; the test must find them
        // unchanged after an edit of another one.
        loaded.tripCountRules.completeTripOnGateIn = true;
        loaded.tripCountRules.firstTripCompletesOnExitOnly = false;
        CompanyProfile profile;
        profile.companyId = company;
        profile.reportRulesJson = loaded.toJsonString();
        fixture.backend.stored = profile;
        ReportSettingsController &controller = fixture.open();
        // The edit starts from the loaded rules and replaces a single value. Rules built afresh
        // would bring the defaults of the hidden switches into the save.
        controller.setTripCountRules(
            controller.rules().tripCountRules.copyWith({.alwaysCountLastOpenTrip = false}));

        fixture.saveAndSettle();

        const TripCountRules saved = fixture.backend.saves.first().reportRules().tripCountRules;
        QVERIFY(!saved.alwaysCountLastOpenTrip);
        QVERIFY(saved.completeTripOnGateIn);
        QVERIFY(!saved.firstTripCompletesOnExitOnly);
    }

    // Only switched-off items are stored: all on again leaves no trace of the indicator.
    void tripIndicatorSwitchedBackOnIsNotStored()
    {
        Fixture fixture;
        ReportRulesConfig loaded = ReportRulesConfig::defaults();
        loaded.tripIndicator.includePhotos = false;
        CompanyProfile profile;
        profile.companyId = company;
        profile.reportRulesJson = loaded.toJsonString();
        fixture.backend.stored = profile;
        ReportSettingsController &controller = fixture.open();
        // Makes sure the switched-off item was really loaded; otherwise the missing key below
        // would prove nothing.
        QVERIFY(!controller.rules().tripIndicator.includePhotos);
        controller.setTripIndicator(TripIndicatorConfig());

        fixture.saveAndSettle();

        const QString saved = fixture.backend.saves.first().reportRulesJson;
        // Looks for the key in the raw JSON, because the parsed rules give the same default
        // indicator whether it was left out or written in full.
        QVERIFY(!QJsonDocument::fromJson(saved.toUtf8()).object().contains(u"tripIndicator"_s));
        QCOMPARE(ReportRulesConfig::fromJsonString(saved).tripIndicator, TripIndicatorConfig());
    }

    void groupRoutesTakeThePanelsGroupWhereTheyHaveNone_data()
    {
        QTest::addColumn<ReportDeliveryRoute>("route");
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<QString>("expectedLink");
        QTest::addColumn<QString>("expectedLabel");
        QTest::newRow("own link and label kept")
            << groupRoute(u"https://chat.whatsapp.com/own"_s, u"Own"_s) << u"Fleet"_s
            << u"https://chat.whatsapp.com/own"_s << u"Own"_s;
        // A label of one space counts as missing, so the panel's name replaces it.
        QTest::newRow("panel's link and name")
            << groupRoute({}, u" "_s) << u"Fleet"_s << u"https://chat.whatsapp.com/panel"_s
            << u"Fleet"_s;
        // With neither a label nor a panel name a fixed Ukrainian label is used, so the route is
        // not left nameless.
        QTest::newRow("no name anywhere")
            << groupRoute({}, {}) << QString() << u"https://chat.whatsapp.com/panel"_s
            << u"Група WhatsApp"_s;
    }
    void groupRoutesTakeThePanelsGroupWhereTheyHaveNone()
    {
        QFETCH(ReportDeliveryRoute, route);
        QFETCH(QString, panelName);
        QFETCH(QString, expectedLink);
        QFETCH(QString, expectedLabel);
        // The second route is a plain new one with no group as its recipient, to show that the
        // panel's group is not spread over other routes.
        const QList<ReportRule> mapped = ReportSettingsRules::withGroupDefaults(
            rulesWithGateInRoutes({route, ReportSettingsRules::newRoute()}).rules,
            u"https://chat.whatsapp.com/panel"_s, panelName);
        // The result of the search is dereferenced at once, so a gateIn rule has to be in the
        // list; it comes with the default rules.
        const ReportRule gateIn
            = *std::ranges::find(mapped, ReportEventId::gateIn, &ReportRule::event);
        QCOMPARE(gateIn.routes.at(0).whatsappGroupLink, expectedLink);
        QCOMPARE(gateIn.routes.at(0).customLabel, expectedLabel);
        QCOMPARE(gateIn.routes.at(1), ReportSettingsRules::newRoute());
    }

    void routeEdits()
    {
        Fixture fixture;
        ReportSettingsController &controller = fixture.open();
        // Asks the controller anew at every call, because a rule fetched once would not follow the
        // edits below.
        const auto gateIn
            = [&controller] { return controller.rules().ruleFor(ReportEventId::gateIn); };
        // Taken before the edits, so the test does not depend on how many routes the defaults give
        // gateIn.
        const int defaultRoutes = int(gateIn().routes.size());
        controller.setRuleEnabled(ReportEventId::gateIn, true);
        controller.addRoute(ReportEventId::gateIn);
        QCOMPARE(gateIn().routes.size(), defaultRoutes + 1);
        QCOMPARE(gateIn().routes.last(), ReportSettingsRules::newRoute());
        QVERIFY(gateIn().enabled);

        // Indexes count from zero, so the old number of routes is the index of the one just added.
        controller.patchRoute(ReportEventId::gateIn, defaultRoutes,
                              groupRoute(u"https://chat.whatsapp.com/g"_s, u"G"_s));
        QCOMPARE(gateIn().routes.last().customLabel, u"G"_s);

        // The last route of a rule stays.
        while (gateIn().routes.size() > 1)
            controller.removeRoute(ReportEventId::gateIn, 0);
        // One removal too many: with a single route left the call changes nothing. Since index 0
        // was taken out each time, the survivor is the last one, "G".
        controller.removeRoute(ReportEventId::gateIn, 0);
        QCOMPARE(gateIn().routes.size(), 1);
        QCOMPARE(gateIn().routes.first().customLabel, u"G"_s);

        // Disabling keeps the routes for when it is enabled again.
        controller.setRuleEnabled(ReportEventId::gateIn, false);
        QCOMPARE(gateIn().routes.size(), 1);
        // The route kept by the disabled rule is not counted, so the number is back at the four of
        // the defaults.
        QCOMPARE(ReportSettingsRules::activeRouteCount(controller.rules()), 4);
    }

    void refusedSaveKeepsTheRulesOnTheDevice()
    {
        Fixture fixture;
        // Reading still works here, so the save gets as far as the backend and is refused there.
        fixture.backend.saveFails = true;
        fixture.open();
        fixture.saveAndSettle();
        QCOMPARE(
            fixture.lastNotice(),
            u"⚠️ Supabase не прийняв — правила збережено локально."_s);
        // The edits are not lost with the refusal: the device has them under the key the next load
        // falls back to.
        QVERIFY(fixture.preferences.string(localRulesKey).has_value());
        QVERIFY(!fixture.backend.stored.has_value());
    }

    // The stand-in profile of a failed read must not replace the stored rules, contacts and
    // chat settings.
    void failedProfileReadBlocksTheSaveWithTheNotice()
    {
        Fixture fixture;
        CompanyProfile stored;
        stored.companyId = company;
        stored.legalName = u"Acme Haulage"_s;
        stored.ownerEmail = u"owner@acme.test"_s;
        stored.chatConfigJson = ChatConfig().copyWith({.groupEnabled = false}).toJsonString();
        fixture.backend.stored = stored;
        ReportSettingsController &controller = fixture.open();
        // Set after the loading, which therefore succeeded. The save reads the profile again
        // before it writes, and it is this second read that fails.
        fixture.backend.readFails = true;

        fixture.saveAndSettle();

        // Nothing was even sent to the backend, which differs from a refused save, and the stored
        // profile is the same as before.
        QVERIFY(fixture.backend.saves.isEmpty());
        QCOMPARE(fixture.backend.stored, std::optional(stored));
        QCOMPARE(fixture.lastNotice(), CompanySettingsStore::notReadNotice());
        // The flag has to come down on this early way out too, or the panel would go on showing a
        // save in progress.
        QVERIFY(!controller.isSaving());
    }
};

QTEST_GUILESS_MAIN(TestReportSettings)
#include "tst_report_settings.moc"
