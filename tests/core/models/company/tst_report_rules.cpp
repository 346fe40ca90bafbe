/*
 * Exercises the report rules of a company: which events are reported, to whom, through what and
 * how often, and how that is kept as JSON text. A config holds rules by event, a rule holds routes
 * and a route holds content options; the tests read texts at one of these levels and compare the
 * result with values built by hand or with the defaults. Older stored forms must read the same as
 * their current equivalents. Rules of unknown events are set apart in unknownEventRules and
 * written back on saving. The helpers keep no state, so the tests do not depend on their order.
 */
#include "core/models/company/report_rules_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse to an object gives an empty object, so a typing error in a test text
// shows up as missing keys, not as a parse failure.
QJsonObject parsed(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Does the same as parsed(); the tests use it for the text of a single rule, route or options
// object, and parsed() for a whole written config.
QJsonObject rulesObject(const QString &json)
{
    return parsed(json);
}

// Keeps the order of config.rules, so comparing the result with a list checks the order of the
// enabled events as well as which they are.
QList<ReportEventId> enabledEvents(const ReportRulesConfig &config)
{
    QList<ReportEventId> events;
    for (const ReportRule &rule : config.rules) {
        if (rule.enabled)
            events.append(rule.event);
    }
    return events;
}

QList<ReportEventId> eventOrder(const ReportRulesConfig &config)
{
    QList<ReportEventId> events;
    for (const ReportRule &rule : config.rules)
        events.append(rule.event);
    return events;
}

// A pointer to the static function carries no default arguments, so calls through it have to name
// recipient, channel, frequency, language and detail level in full.
constexpr auto makeRoute = &ReportDeliveryRoute::create;

} // namespace

class TestReportRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsHoldOneRulePerEventWithThreeEnabled()
    {
        const ReportRulesConfig config = ReportRulesConfig::defaults();
        // One rule for each known event. The count returns in the stored form and in the tests of
        // partial lists, so adding an event means changing it in several places.
        QCOMPARE(config.rules.size(), 14);
        QCOMPARE(eventOrder(config).first(), ReportEventId::shiftStart);
        QCOMPARE(eventOrder(config).last(), ReportEventId::tripEnd);
        QCOMPARE(enabledEvents(config),
                 (QList<ReportEventId>{ReportEventId::shiftEnd, ReportEventId::terminalDwell,
                                       ReportEventId::dailySummary}));
        const QList<ReportDeliveryRoute> dwell
            = config.ruleFor(ReportEventId::terminalDwell).routes;
        QCOMPARE(dwell.size(), 2);
        // The second default route for terminal dwell goes to the owner in Ukrainian. That differs
        // from the language an owner route gets when none is stored, which is why the stored form
        // has to name it.
        QCOMPARE(dwell[1].recipient, ReportRecipientId::owner);
        QCOMPARE(dwell[1].messageLang, ReportMessageLang::uk);
        QCOMPARE(config.ruleFor(ReportEventId::gateIn).routes.first().detailLevel,
                 ReportDetailLevel::brief);
        QCOMPARE(config.ruleFor(ReportEventId::dailySummary).routes.first(),
                 makeRoute(ReportRecipientId::owner, ReportChannelId::internalChat,
                           ReportFrequency::endOfDay, ReportMessageLang::en,
                           ReportDetailLevel::full));
    }

    void defaultsSurviveRoundTrip()
    {
        const ReportRulesConfig defaults = ReportRulesConfig::defaults();
        // The text comparison below works because QJsonObject keeps its keys sorted and the rules
        // are written in a fixed order, so equal configs give equal texts.
        const QString stored = defaults.toJsonString();
        QCOMPARE(ReportRulesConfig::fromJsonString(stored), defaults);
        // Written again, the text is the same: nothing drifts on each save.
        QCOMPARE(ReportRulesConfig::fromJsonString(stored).toJsonString(), stored);
    }

    void defaultsStoredFormLeavesOutDefaults()
    {
        const QJsonObject envelope = parsed(ReportRulesConfig::defaults().toJsonString());
        QCOMPARE(envelope.value(u"v").toInt(), 3);
        QCOMPARE(envelope.value(u"rules").toArray().size(), 14);
        // An unchanged trip indicator has nothing to store, so its key is left out, whereas the
        // trip count rules write their seven keys even at their defaults.
        QVERIFY(!envelope.contains(u"tripIndicator"));
        QCOMPARE(envelope.value(u"tripCountRules").toObject().keys().size(), 7);
        for (const auto key : {u"updatedByPhone", u"updatedByLabel", u"updatedAtIso"})
            QVERIFY(!envelope.contains(key));
        // The Ukrainian owner route keeps its language; the planner route needs none.
        const QJsonObject dwell = envelope.value(u"rules").toArray()[11].toObject();
        // Index 11 depends on the default order of the events; this check makes sure that the
        // route checks below look at the intended rule.
        QCOMPARE(dwell.value(u"event").toString(), u"terminalDwell"_s);
        const QJsonArray routes = dwell.value(u"routes").toArray();
        QVERIFY(!routes[0].toObject().contains(u"messageLang"));
        QCOMPARE(routes[1].toObject().value(u"messageLang").toString(), u"uk"_s);
        // Content options are stored only where they differ from their defaults, so an untouched
        // route has no content key.
        QVERIFY(!routes[0].toObject().contains(u"content"));
    }

    void customisedConfigRoundTrip()
    {
        ReportRulesConfig config = ReportRulesConfig::defaults();
        // The route departs from a default route in each argument, so a value lost in writing
        // would come back different and fail the final comparison.
        ReportDeliveryRoute custom = makeRoute(ReportRecipientId::custom, ReportChannelId::email,
                                               ReportFrequency::endOfShift, ReportMessageLang::nl,
                                               ReportDetailLevel::full);
        custom.customEmail = u"ops@example.org"_s;
        custom.customLabel = u"Нічна зміна"_s;
        custom.content = custom.content.copyWith({.includeShiftKm = true, .sendPdfFile = true});
        // The rule is replaced in place and keeps its event. Reading puts the rules back in the
        // default event order, so moving one to another index would break the round trip.
        config.rules[8] = config.rules[8].copyWith({.enabled = true, .routes = QList{custom}});
        // The phone of the last editor exists twice, on the config and inside the trip count
        // rules, and both copies have to survive.
        config = config.copyWith(
            {.tripIndicator = TripIndicatorConfig().copyWith({.includePhotos = false}),
             .tripCountRules = TripCountRules().copyWith(
                 {.countDropPickAsTripSplit = true, .updatedByPhone = u"0612"_s}),
             .updatedByPhone = u"0612"_s,
             .updatedByLabel = u"Олена"_s,
             .updatedAtIso = u"2026-03-05T07:04:00.000"_s});
        QCOMPARE(ReportRulesConfig::fromJsonString(config.toJsonString()), config);
    }

    void unreadableTextGivesDefaults_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"  \n "_s;
        // Valid JSON, but neither a list nor an object, so there is nothing to read rules from.
        QTest::newRow("number") << u"42"_s;
        QTest::newRow("not json") << u"{rules: yes"_s;
        QTest::newRow("string") << u"\"rules\""_s;
        // One broken element discards the whole list. Gate-in is off by default, so if the first
        // rule were kept the result would show it enabled and differ from the defaults.
        QTest::newRow("rule not an object") << u"[{\"event\":\"gateIn\",\"enabled\":true}, 7]"_s;
        // The same holds one level down: a route that is a text and not an object makes the whole
        // config fall back.
        QTest::newRow("route not an object")
            << u"{\"rules\":[{\"event\":\"gateIn\",\"enabled\":true,\"routes\":[\"planner\"]}]}"_s;
    }

    void unreadableTextGivesDefaults()
    {
        QFETCH(QString, stored);
        QCOMPARE(ReportRulesConfig::fromJsonString(stored), ReportRulesConfig::defaults());
    }

    void envelopeRulesList()
    {
        // An empty list is a real choice of no reports and differs from a missing list. It gives
        // 14 rules, each switched off but holding the default routes of its event; the missing
        // list further down keeps the default rules with their three enabled events.
        const ReportRulesConfig emptyList
            = ReportRulesConfig::fromJsonString(u"{\"v\":3,\"rules\":[]}"_s);
        QCOMPARE(emptyList.rules.size(), 14);
        QVERIFY(enabledEvents(emptyList).isEmpty());
        for (const ReportRule &rule : emptyList.rules)
            QCOMPARE(rule.routes, ReportRulesConfig::defaultRoutes(rule.event));

        const ReportRulesConfig noList = ReportRulesConfig::fromJsonString(
            u"{\"v\":3,\"updatedByLabel\":\"Олена\",\"tripIndicator\":{\"includeCmr\":false}}"_s);
        QCOMPARE(noList.rules, ReportRulesConfig::defaults().rules);
        // The other settings of the envelope are read even though the rules come from the
        // defaults, so a missing list does not discard the rest.
        QCOMPARE(noList.updatedByLabel, u"Олена"_s);
        QVERIFY(!noList.tripIndicator.includeCmr);
    }

    void laterRuleOfAnEventWins()
    {
        // Gate-in appears twice with different routes and switches. The second entry replaces the
        // first as a whole: the result is off and has its one planner route, with nothing left of
        // the owner route.
        const ReportRulesConfig config = ReportRulesConfig::fromJsonString(
            uR"([{"event":"gateIn","enabled":true,"routes":[{"recipient":"owner","channel":"email","frequency":"endOfDay"}]},
                 {"event":"gateIn","enabled":false,"routes":[{"recipient":"planner","channel":"whatsapp","frequency":"endOfTrip"}]},
                 {"event":"shiftStart","enabled":true,"routes":[{"recipient":"planner","channel":"internalChat","frequency":"immediately"}]}])"_s);
        QCOMPARE(config.rules.size(), 14);
        // The stored list starts with gate-in, yet the result follows the default event order.
        QCOMPARE(eventOrder(config), eventOrder(ReportRulesConfig::defaults()));
        const ReportRule gateIn = config.ruleFor(ReportEventId::gateIn);
        QVERIFY(!gateIn.enabled);
        // The stored route names neither language nor detail level; for a planner these become
        // Ukrainian and medium.
        QCOMPARE(gateIn.routes,
                 QList{makeRoute(ReportRecipientId::planner, ReportChannelId::whatsapp,
                                 ReportFrequency::endOfTrip, ReportMessageLang::uk,
                                 ReportDetailLevel::medium)});
        // Events that a stored list does not mention are off, even those that the defaults enable,
        // such as shiftEnd.
        QCOMPARE(enabledEvents(config), QList{ReportEventId::shiftStart});
    }

    void legacyFormReadsAsItsCurrentForm_data()
    {
        QTest::addColumn<QString>("legacy");
        QTest::addColumn<QString>("current");

        const QString rules
            = uR"([{"event":"queue","enabled":true,"routes":[{"recipient":"whatsappGroup","channel":"whatsapp","frequency":"immediately","messageLang":"pl","customLabel":"Група A"}]},
                   {"event":"shiftEnd","enabled":false,"routes":[{"recipient":"owner","channel":"email","frequency":"endOfDay"}]}])"_s;
        // Both texts hold the same rules, once as a bare list and once inside the envelope, and
        // must read the same.
        QTest::newRow("bare rule list") << rules << (u"{\"v\":3,\"rules\":"_s + rules + u"}"_s);

        // An older rule of shiftEnd, and the same rule with the route it migrates to.
        const auto addOlder = [](const char *name, const QString &olderRule, const QString &route) {
            // The older rule is also wrapped in a bare list, so each of these rows covers two
            // older forms at once: the list without an envelope and the rule with a target in
            // place of routes.
            const QString legacy = u"["_s + olderRule + u"]"_s;
            const QString current
                = u"{\"v\":3,\"rules\":[{\"event\":\"shiftEnd\",\"enabled\":true,\"routes\":["_s
                + route + u"]}]}"_s;
            QTest::newRow(name) << legacy << current;
        };
        // The expected route has to name uk: migration gives the owner Ukrainian, while an owner
        // route stored without a language reads as English.
        addOlder(
            "owner over WhatsApp at day end",
            uR"({"event":"shiftEnd","enabled":true,"target":"ownerWhatsApp","frequency":"endOfDay"})"_s,
            uR"({"recipient":"owner","channel":"whatsapp","frequency":"endOfDay","messageLang":"uk"})"_s);
        // One target becomes one route, so the older choice of both keeps the planner and drops
        // the owner. No language is needed here, since a planner route without one reads as
        // Ukrainian.
        addOlder(
            "both over WhatsApp goes to the planner",
            uR"({"event":"shiftEnd","enabled":true,"target":"bothWhatsApp","frequency":"endOfShift"})"_s,
            uR"({"recipient":"planner","channel":"whatsapp","frequency":"endOfShift"})"_s);
        // An unknown frequency becomes immediately; the recipient and channel from the target are
        // kept.
        addOlder(
            "planner by e-mail, unknown frequency",
            uR"({"event":"shiftEnd","enabled":true,"target":"plannerEmail","frequency":"hourly"})"_s,
            uR"({"recipient":"planner","channel":"email","frequency":"immediately"})"_s);
        addOlder(
            "fleet chat",
            uR"({"event":"shiftEnd","enabled":true,"target":"fleetChat","frequency":"endOfTrip"})"_s,
            uR"({"recipient":"planner","channel":"internalChat","frequency":"endOfTrip"})"_s);
        // An empty route list counts as no routes. With no target either, the rule gets a planner
        // route over the internal chat, sent immediately.
        addOlder(
            "empty route list without a target",
            uR"({"event":"shiftEnd","enabled":true,"routes":[]})"_s,
            uR"({"recipient":"planner","channel":"internalChat","frequency":"immediately"})"_s);
        // The text matches no known target, so the rule gets the same route as one without a
        // target instead of being dropped.
        addOlder(
            "target matched case-sensitively",
            uR"({"event":"shiftEnd","enabled":true,"target":"OWNER_whatsapp"})"_s,
            uR"({"recipient":"planner","channel":"internalChat","frequency":"immediately"})"_s);
    }

    void legacyFormReadsAsItsCurrentForm()
    {
        QFETCH(QString, legacy);
        QFETCH(QString, current);
        const ReportRulesConfig fromCurrent = ReportRulesConfig::fromJsonString(current);
        // Guard against both sides silently falling back to the defaults.
        QVERIFY(fromCurrent != ReportRulesConfig::defaults());
        QCOMPARE(ReportRulesConfig::fromJsonString(legacy), fromCurrent);
    }

    void olderRuleMigratesToOneRoute()
    {
        const std::optional<ReportRule> rule = ReportRule::fromJson(rulesObject(
            uR"({"event":"shiftEnd","enabled":true,"target":"ownerWhatsApp","frequency":"endOfDay"})"_s));
        // fromJson returns an optional, and QVERIFY leaves the test when it fails, so this check
        // has to come before the rule is dereferenced.
        QVERIFY(rule);
        QVERIFY(rule->enabled);
        QCOMPARE(rule->routes,
                 QList{makeRoute(ReportRecipientId::owner, ReportChannelId::whatsapp,
                                 ReportFrequency::endOfDay, ReportMessageLang::uk,
                                 ReportDetailLevel::medium)});
    }

    void enabledMustBeJsonTrue_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("enabled");
        // Gate-out is off by default, so this row passes only if the stored rule is really read.
        // An empty object in the route list is a usable route and takes default values.
        QTest::newRow("json true")
            << uR"({"event":"gateOut","enabled":true,"routes":[{}]})"_s << true;
        // Only the JSON value true enables a rule. This is the reverse of the report switches in
        // the company profile, where a missing or unknown value means on.
        QTest::newRow("text true")
            << uR"({"event":"gateOut","enabled":"true","routes":[{}]})"_s << false;
        // This row uses the older target form, so the strict reading is checked for that form too.
        QTest::newRow("number 1") << uR"({"event":"gateOut","enabled":1,"target":"fleetChat"})"_s
                                  << false;
        QTest::newRow("missing") << uR"({"event":"gateOut","routes":[{}]})"_s << false;
    }

    void enabledMustBeJsonTrue()
    {
        QFETCH(QString, rule);
        QFETCH(bool, enabled);
        const ReportRulesConfig config = ReportRulesConfig::fromJsonString(u"["_s + rule + u"]"_s);
        QCOMPARE(config.ruleFor(ReportEventId::gateOut).enabled, enabled);
    }

    // A rule of an event this version does not know must not take the place of the
    // gate-in rule, and must survive a save made here.
    void unknownEventRulesAreSetAsideAndKept()
    {
        // The second rule names an unknown event and the third names none; both are expected among
        // the unknown ones. The first is off and uses e-mail, so a later rule wrongly read as
        // gate-in would change its switch or its channel.
        const QString stored = uR"({"v":3,"rules":[
            {"event":"gateIn","enabled":false,"routes":[{"recipient":"planner","channel":"email","frequency":"endOfDay"}]},
            {"event":"tripStart","enabled":true,"routes":[{"recipient":"owner","channel":"whatsapp","frequency":"immediately"}]},
            {"enabled":true,"routes":[{"recipient":"custom","channel":"email","frequency":"immediately"}]}]})"_s;
        const ReportRulesConfig config = ReportRulesConfig::fromJsonString(stored);

        QCOMPARE(config.rules.size(), 14);
        const ReportRule gateIn = config.ruleFor(ReportEventId::gateIn);
        QVERIFY(!gateIn.enabled);
        QCOMPARE(gateIn.routes.first().channel, ReportChannelId::email);
        // The two rules set aside are enabled in the text, but they are not in config.rules and so
        // trigger nothing here.
        QVERIFY(enabledEvents(config).isEmpty());
        QCOMPARE(config.unknownEventRules.size(), 2);

        // Goes through copyWith, then writing, then reading, so the rules set aside have to
        // survive each of the three steps.
        const ReportRulesConfig saved = ReportRulesConfig::fromJsonString(
            config.copyWith({.updatedByPhone = u"0612"_s}).toJsonString());
        QCOMPARE(saved.unknownEventRules, config.unknownEventRules);
        QCOMPARE(saved.rules, config.rules);
        const QJsonArray written = parsed(saved.toJsonString()).value(u"rules").toArray();
        // The 14 known rules come first and the 2 unknown ones after them in their stored order,
        // which gives 16 entries and puts tripStart at index 14.
        QCOMPARE(written.size(), 16);
        QCOMPARE(written[14].toObject().value(u"event").toString(), u"tripStart"_s);
    }

    void unknownEventAloneLeavesGateInAtItsDefault()
    {
        // Event names are matched with their capitals, so GateIn is an unknown event. Its owner
        // route must not reach the gate-in rule, which stays off with its default routes.
        const ReportRulesConfig config = ReportRulesConfig::fromJsonString(
            uR"([{"event":"GateIn","enabled":true,"routes":[{"recipient":"owner"}]}])"_s);
        const ReportRule gateIn = config.ruleFor(ReportEventId::gateIn);
        QVERIFY(!gateIn.enabled);
        QCOMPARE(gateIn.routes, ReportRulesConfig::defaultRoutes(ReportEventId::gateIn));
        // Read alone, such a rule gives an empty optional; it is the config reader that keeps it
        // aside.
        QVERIFY(!ReportRule::fromJson(rulesObject(uR"({"event":"GateIn","routes":[{}]})"_s)));
    }

    void ruleForWithoutRules()
    {
        const ReportRulesConfig config
            = ReportRulesConfig::defaults().copyWith({.rules = QList<ReportRule>()});
        // With no rule for the event, ruleFor makes up one that is off and has no routes. It does
        // not fall back to the default routes, so a caller may not take the first route without
        // checking.
        const ReportRule rule = config.ruleFor(ReportEventId::queue);
        QCOMPARE(rule.event, ReportEventId::queue);
        QVERIFY(!rule.enabled);
        QVERIFY(rule.routes.isEmpty());
    }

    void routeLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ReportMessageLang>("language");
        // The language for a route without one depends on its recipient: English for the owner and
        // for a group, Ukrainian for the planner.
        QTest::newRow("owner without language")
            << uR"({"recipient":"owner","channel":"whatsapp","frequency":"immediately"})"_s
            << ReportMessageLang::en;
        QTest::newRow("owner in Ukrainian")
            << uR"({"recipient":"owner","messageLang":"uk"})"_s << ReportMessageLang::uk;
        QTest::newRow("planner without language")
            << uR"({"recipient":"planner"})"_s << ReportMessageLang::uk;
        // Capitals are not accepted, so PL is unknown and the owner gets English; outer blanks are
        // trimmed, as the next row shows with nl.
        QTest::newRow("language in capitals")
            << uR"({"recipient":"owner","messageLang":"PL"})"_s << ReportMessageLang::en;
        QTest::newRow("language with blanks")
            << uR"({"recipient":"planner","messageLang":" nl "})"_s << ReportMessageLang::nl;
        QTest::newRow("empty language for a group")
            << uR"({"recipient":"whatsappGroup","messageLang":""})"_s << ReportMessageLang::en;
    }

    void routeLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(ReportMessageLang, language);
        const ReportDeliveryRoute route = ReportDeliveryRoute::fromJson(rulesObject(stored));
        QCOMPARE(route.messageLang, language);
        // Whether the language is written or left out, reading the written route must give the
        // same language again.
        QCOMPARE(ReportDeliveryRoute::fromJson(route.toJson()), route);
    }

    void routeWrittenLanguage()
    {
        const ReportDeliveryRoute planner;
        QVERIFY(!planner.toJson().contains(u"messageLang"));
        // Changing the recipient keeps the language at Ukrainian. An owner route without a stored
        // language would read as English, so the language now has to be written although the
        // planner route left it out.
        const ReportDeliveryRoute owner = planner.copyWith({.recipient = ReportRecipientId::owner});
        QCOMPARE(owner.toJson().value(u"messageLang").toString(), u"uk"_s);
    }

    void routeWithOnlyARecipient()
    {
        const ReportDeliveryRoute route
            = ReportDeliveryRoute::fromJson(rulesObject(uR"({"recipient":"whatsappGroup"})"_s));
        // The missing keys become internal chat, immediately and medium; English follows from the
        // recipient being a group.
        ReportDeliveryRoute expected = makeRoute(
            ReportRecipientId::whatsappGroup, ReportChannelId::internalChat,
            ReportFrequency::immediately, ReportMessageLang::en, ReportDetailLevel::medium);
        QCOMPARE(route, expected);
    }

    void routeUnknownValuesAndWrongTypes()
    {
        // Wrong values are replaced one by one and do not spoil the route: Owner with a capital is
        // unknown and gives the planner, the number and the null give the default channel and
        // frequency, and the content text gives default options.
        const ReportDeliveryRoute route = ReportDeliveryRoute::fromJson(
            rulesObject(uR"({"recipient":"Owner","channel":7,"frequency":null,"detailLevel":"short",
                 "customPhone":31612,"content":"all"})"_s));
        QCOMPARE(route.recipient, ReportRecipientId::planner);
        QCOMPARE(route.channel, ReportChannelId::internalChat);
        QCOMPARE(route.frequency, ReportFrequency::immediately);
        // Unlike its neighbours this value is valid: short is the stored name of the brief level,
        // and it is written back the same way below.
        QCOMPARE(route.detailLevel, ReportDetailLevel::brief);
        // A phone stored as a number is turned into text and not dropped.
        QCOMPARE(route.customPhone, u"31612"_s);
        QCOMPARE(route.content, ReportContentOptions());
        QCOMPARE(route.toJson().value(u"detailLevel").toString(), u"short"_s);
    }

    void routeFullyCustomisedRoundTrip()
    {
        // Ukrainian is not what a group gets by default, so this also checks that the language is
        // stored for a group.
        ReportDeliveryRoute route = makeRoute(ReportRecipientId::whatsappGroup,
                                              ReportChannelId::whatsapp, ReportFrequency::endOfTrip,
                                              ReportMessageLang::uk, ReportDetailLevel::brief);
        route = route.copyWith({.customPhone = u"+31 6 1234"_s,
                                .customEmail = u"a@b.nl"_s,
                                .customLabel = u"Рейси"_s,
                                .whatsappGroupLink = u"https://chat.whatsapp.com/x"_s,
                                .content = ReportContentOptions().copyWith(
                                    {.includeWorkTime = false, .sendTableFile = true})});
        QCOMPARE(ReportDeliveryRoute::fromJson(route.toJson()), route);
    }

    void summaryLabel_data()
    {
        QTest::addColumn<ReportDeliveryRoute>("route");
        QTest::addColumn<QString>("summary");

        // The label stands in for the recipient name, and the last part lists the outputs: with
        // text off and both files on it reads PDF+CSV.
        ReportDeliveryRoute custom
            = makeRoute(ReportRecipientId::custom, ReportChannelId::email,
                        ReportFrequency::endOfDay, ReportMessageLang::pl, ReportDetailLevel::full);
        custom.customLabel = u"Диспетчер Гданськ"_s;
        custom.content = custom.content.copyWith(
            {.sendMessageText = false, .sendPdfFile = true, .sendTableFile = true});
        QTest::newRow("custom with label")
            << custom
            << u"Диспетчер Гданськ · ✉️ Email · В кінці дня · PL · Повний · PDF+CSV"_s;

        // Ukrainian and the medium level are left out of the summary, so a default planner route
        // shows recipient, channel, frequency and output.
        QTest::newRow("planner defaults")
            << ReportDeliveryRoute() << u"Планер · 💬 Чат Trabbet · Відразу · text"_s;

        ReportDeliveryRoute group = makeRoute(
            ReportRecipientId::whatsappGroup, ReportChannelId::whatsapp,
            ReportFrequency::endOfShift, ReportMessageLang::en, ReportDetailLevel::brief);
        // With text off and no file switched on, the output part disappears together with its
        // separator, and the detail level ends the summary.
        group.content = group.content.copyWith({.sendMessageText = false});
        QTest::newRow("group without label, no outputs")
            << group << u"Група WhatsApp · 📱 WhatsApp · В кінці зміни · EN · Короткий"_s;

        ReportDeliveryRoute ownerLabelled = makeRoute(
            ReportRecipientId::owner, ReportChannelId::internalChat, ReportFrequency::endOfTrip,
            ReportMessageLang::nl, ReportDetailLevel::medium);
        // A label is used for a custom recipient; on an owner route it may be set but must not
        // show.
        ownerLabelled.customLabel = u"Ignored"_s;
        QTest::newRow("owner ignores the custom label")
            << ownerLabelled << u"Власник · 💬 Чат Trabbet · В кінці рейсу · NL · text"_s;
    }

    void summaryLabel()
    {
        QFETCH(ReportDeliveryRoute, route);
        QFETCH(QString, summary);
        QCOMPARE(route.summaryLabel(), summary);
    }

    void contentOptionsDeliveryFormat_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("csv");
        // The older form holds one word for the three outputs; all switches each of them on.
        QTest::newRow("older all") << uR"({"deliveryFormat":"all"})"_s << true << true << true;
        // In the older form pdf adds the file to the message text and does not replace it, and
        // table does the same for CSV.
        QTest::newRow("older pdf") << uR"({"deliveryFormat":"pdf"})"_s << true << true << false;
        QTest::newRow("older table") << uR"({"deliveryFormat":"table"})"_s << true << false << true;
        // A single key of the newer form switches off the reading of deliveryFormat. The pdf file
        // therefore stays off, and with the text set to false nothing is sent.
        QTest::newRow("newer form wins")
            << uR"({"deliveryFormat":"pdf","sendMessageText":false})"_s << false << false << false;
        // The text true is not the JSON value true, so the PDF stays off. The key is still
        // present, which is enough to ignore the older word all, so CSV is off too and the message
        // text keeps its default.
        QTest::newRow("newer form, text stored as text")
            << uR"({"deliveryFormat":"all","sendPdfFile":"true"})"_s << true << false << false;
        QTest::newRow("unknown format")
            << uR"({"deliveryFormat":"fax"})"_s << true << false << false;
    }

    void contentOptionsDeliveryFormat()
    {
        QFETCH(QString, stored);
        QFETCH(bool, text);
        QFETCH(bool, pdf);
        QFETCH(bool, csv);
        const ReportContentOptions options = ReportContentOptions::fromJson(rulesObject(stored));
        QCOMPARE(options.sendMessageText, text);
        QCOMPARE(options.sendPdfFile, pdf);
        QCOMPARE(options.sendTableFile, csv);
    }

    void contentOptionsStoreOnlyChanges()
    {
        QVERIFY(ReportContentOptions().toJson().isEmpty());
        // Mixes the older output word with single options. separateByLogistics holds the text no,
        // which is not JSON false, so the option stays on and is missing from the written keys.
        const QJsonObject older
            = rulesObject(uR"({"tripDefinition":"containerCycle","deliveryFormat":"pdf",
                                               "includeShiftKm":true,"includeHopTable":false,
                                               "separateByLogistics":"no"})"_s);
        const ReportContentOptions options = ReportContentOptions::fromJson(older);
        QCOMPARE(options.tripDefinition, ReportTripDefinition::containerCycle);
        QVERIFY(options.includeShiftKm);
        QVERIFY(!options.includeHopTable);
        QVERIFY(options.separateByLogistics);
        const QJsonObject written = options.toJson();
        // The names are in the sorted order that keys() returns. The older deliveryFormat is
        // written next to sendPdfFile, and the round trip below shows that the pair reads back to
        // the same options.
        QCOMPARE(written.keys(),
                 (QStringList{u"deliveryFormat"_s, u"includeHopTable"_s, u"includeShiftKm"_s,
                              u"sendPdfFile"_s, u"tripDefinition"_s}));
        QCOMPARE(ReportContentOptions::fromJson(written), options);
    }

    void tripCountRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<TripCountRules>("expected");
        QTest::newRow("empty") << u"{}"_s << TripCountRules();

        // Sets only what the row changes. The unknown text maybe and the null leave their two
        // rules at the default, so they do not appear here.
        TripCountRules mixed;
        mixed.countDropPickAsTripSplit = true;
        mixed.countGateOutAsTripBoundary = false;
        mixed.completeTripOnGateIn = true;
        mixed.firstTripCompletesOnExitOnly = false;
        mixed.updatedByPhone = u"612"_s;
        // These switches read more loosely than the enabled flag of a rule: no gives false, the
        // number 1 and YES with blanks give true, and the phone number 612 becomes a text.
        QTest::newRow("texts and numbers")
            << uR"({"countGateOutAsTripBoundary":"no","completeTripOnGateIn":1,
                    "alwaysCountLastOpenTrip":"maybe","countDropPickAsTripSplit":" YES ",
                    "firstTripCompletesOnExitOnly":false,"countLoadUnloadAsContainer":null,
                    "updatedByPhone":612})"_s
            << mixed;
    }

    void tripCountRules()
    {
        QFETCH(QString, stored);
        QFETCH(TripCountRules, expected);
        const TripCountRules rules = TripCountRules::fromJson(rulesObject(stored));
        QCOMPARE(rules, expected);
        QCOMPARE(TripCountRules::fromJson(rules.toJson()), rules);
    }

    void tripIndicator()
    {
        const TripIndicatorConfig textFalse = TripIndicatorConfig::fromJson(
            rulesObject(uR"({"includeCmr":"false","includePhotos":false})"_s));
        // Only JSON false switches an indicator part off; the text false leaves it on, so the
        // written object names includePhotos alone.
        QVERIFY(textFalse.includeCmr);
        QVERIFY(!textFalse.includePhotos);
        QCOMPARE(textFalse.toJson(), rulesObject(uR"({"includePhotos":false})"_s));
        QVERIFY(TripIndicatorConfig().toJson().isEmpty());
    }

    void deliveryModeFromId_data()
    {
        QTest::addColumn<std::optional<QString>>("id");
        QTest::addColumn<ReportDeliveryMode>("mode");
        QTest::newRow("mirror in capitals")
            << std::optional(u" MIRROR "_s) << ReportDeliveryMode::mirror;
        // Two ids lead to externalOnly, so texts stored with either one keep their meaning.
        QTest::newRow("external") << std::optional(u"external"_s)
                                  << ReportDeliveryMode::externalOnly;
        QTest::newRow("external_only")
            << std::optional(u"external_only"_s) << ReportDeliveryMode::externalOnly;
        // No id and an unknown id both give internal, so reading a mode does not fail.
        QTest::newRow("none") << std::optional<QString>() << ReportDeliveryMode::internal;
        QTest::newRow("other") << std::optional(u"sms"_s) << ReportDeliveryMode::internal;
    }

    void deliveryModeFromId()
    {
        QFETCH(std::optional<QString>, id);
        QFETCH(ReportDeliveryMode, mode);
        QCOMPARE(ReportDeliveryModes::fromId(id), mode);
        // The id that a mode is written with has to be one that fromId accepts, or a saved mode
        // would fall back to internal.
        QCOMPARE(ReportDeliveryModes::fromId(ReportDeliveryModes::id(mode)), mode);
    }
};

QTEST_GUILESS_MAIN(TestReportRules)
#include "tst_report_rules.moc"
