/*
 * Loads, edits and saves the report settings of one company. Loading fills m_rules and m_fields
 * from the company profile, the device's preferences and the test configuration, then signals the
 * panel. Edits replace m_rules as a whole through setRules, which emits rulesChanged, while typed
 * fields are only remembered. Saving fills in group defaults, stamps the rules, writes the
 * device's copy and then awaits the company store. The two flags m_loading and m_saving keep a
 * save from starting too early or twice.
 */
#include "report_settings_controller.h"

#include "core/l10n/read_notice.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/platform/notices.h"
#include "core/platform/preference_store.h"
#include "report_test_config.h"

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ReportSettingsRules {

QString stampLabel(const QString &label, const QString &phone)
{
    if (!label.isEmpty())
        return label;
    return phone.isEmpty() ? QString() : u"+"_s + phone;
}

// Routes of a disabled rule do not count: an enabled rule with 2 routes and a disabled one with 3
// give 2.
int activeRouteCount(const ReportRulesConfig &config)
{
    int count = 0;
    for (const ReportRule &rule : config.rules)
        count += rule.enabled ? int(rule.routes.size()) : 0;
    return count;
}

// A link already in the chat configuration wins and leaves everything unchanged. Otherwise the
// search goes through the rules in order, disabled ones included, and stops at the first group
// route with a link.
ChatConfig withGroupFromRoutes(ChatConfig chat, const ReportRulesConfig &config)
{
    if (!chat.whatsappGroupLink.trimmed().isEmpty())
        return chat;
    for (const ReportRule &rule : config.rules) {
        for (const ReportDeliveryRoute &route : rule.routes) {
            if (route.recipient != ReportRecipientId::whatsappGroup
                || route.whatsappGroupLink.trimmed().isEmpty())
                continue;
            chat.whatsappGroupLink = route.whatsappGroupLink.trimmed();
            // A route without a label leaves the group name that the chat configuration already
            // had.
            if (!route.customLabel.trimmed().isEmpty())
                chat.whatsappGroupName = route.customLabel.trimmed();
            return chat;
        }
    }
    return chat;
}

// The reverse of withGroupFromRoutes: the panel's values flow into the routes. Link and label are
// filled independently, so a route with its own link but no label keeps the link and takes only
// the name. If groupLink is empty too, the route's link stays blank, whereas the label has a fixed
// fallback.
QList<ReportRule> withGroupDefaults(const QList<ReportRule> &rules, const QString &groupLink,
                                    const QString &groupName)
{
    const QString fallbackLabel = groupName.isEmpty() ? S::u(u"Група WhatsApp"_s) : groupName;
    QList<ReportRule> mapped;
    mapped.reserve(rules.size());
    for (const ReportRule &rule : rules) {
        QList<ReportDeliveryRoute> routes;
        routes.reserve(rule.routes.size());
        for (const ReportDeliveryRoute &route : rule.routes) {
            if (route.recipient != ReportRecipientId::whatsappGroup) {
                routes.append(route);
                continue;
            }
            const bool hasLink = !route.whatsappGroupLink.trimmed().isEmpty();
            const bool hasLabel = !route.customLabel.trimmed().isEmpty();
            routes.append(route.copyWith({
                .customLabel = hasLabel ? route.customLabel : fallbackLabel,
                .whatsappGroupLink = hasLink ? route.whatsappGroupLink : groupLink,
            }));
        }
        mapped.append(rule.copyWith({.routes = routes}));
    }
    return mapped;
}

ReportDeliveryRoute newRoute()
{
    return ReportDeliveryRoute::create(ReportRecipientId::planner, ReportChannelId::internalChat,
                                       ReportFrequency::immediately, ReportMessageLang::uk,
                                       ReportDetailLevel::medium);
}

} // namespace ReportSettingsRules

// The store is built from the member m_companyId, since the parameter has already been moved from.
// This relies on m_companyId being declared before m_store in the class.
ReportSettingsController::ReportSettingsController(Services services, QString companyId,
                                                   AuthSession session, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_companyId(std::move(companyId))
    , m_session(std::move(session))
    , m_store(services.backend, m_companyId)
{
}

void ReportSettingsController::load()
{
    launch(runLoad());
}

QString ReportSettingsController::localRulesKey() const
{
    return u"report_rules_v2_"_s + m_companyId;
}

// The backend's rules win over the device's copy; the copy stands in when the backend has none
// (or could not be read).
LaunchedTask ReportSettingsController::runLoad()
{
    // A failed read only posts a notice; loading goes on, so the panel still opens with the
    // device's copy or the defaults.
    const bool read = co_await m_store.load();
    if (!read)
        m_services.notices.post(ReadNotice::couldNotLoad());
    const CompanyProfile profile = m_store.profile();
    const QString localRules = m_services.preferences.string(localRulesKey()).value_or(QString());
    const ReportTestConfig test = ReportTestConfig::load(m_services.preferences, m_companyId);
    // Blank text counts as no rules, both here and in the check for defaults below.
    const QString storedRules
        = profile.reportRulesJson.trimmed().isEmpty() ? localRules : profile.reportRulesJson;
    const ReportRulesConfig rules = storedRules.trimmed().isEmpty()
        ? ReportRulesConfig::defaults()
        : ReportRulesConfig::fromJsonString(storedRules);
    // The rules must be parsed before this, because the group link and name may come from one of
    // their routes.
    const ChatConfig chat = ReportSettingsRules::withGroupFromRoutes(
        ChatConfig::fromJsonString(profile.chatConfigJson), rules);
    m_fields = {
        .ownerWhatsApp = profile.ownerWhatsApp,
        .plannerWhatsApp = profile.plannerWhatsApp,
        .ownerEmail = profile.ownerEmail,
        .plannerEmail = profile.plannerEmail,
        .groupLink = chat.whatsappGroupLink,
        .groupName = chat.whatsappGroupName,
        .testMode = test.enabled,
        .testWhatsApp = test.whatsapp,
        .testEmail = test.email,
    };
    // The flag drops and the fields are in place before the first signal, so a slot that asks
    // isLoading() or fields() already sees the finished state.
    m_loading = false;
    setRules(rules);
    Q_EMIT fieldsLoaded();
    Q_EMIT loadingChanged(false);
}

void ReportSettingsController::setRules(ReportRulesConfig rules)
{
    m_rules = std::move(rules);
    Q_EMIT rulesChanged();
}

// Edits a copy of the list and applies the change to each rule of that event. rulesChanged is
// emitted even when no rule matches or the change returns its rule untouched.
void ReportSettingsController::updateRule(ReportEventId event,
                                          const std::function<ReportRule(ReportRule)> &change)
{
    QList<ReportRule> rules = m_rules.rules;
    for (ReportRule &rule : rules) {
        if (rule.event == event)
            rule = change(rule);
    }
    setRules(m_rules.copyWith({.rules = rules}));
}

void ReportSettingsController::setRuleEnabled(ReportEventId event, bool enabled)
{
    updateRule(event,
               [enabled](const ReportRule &rule) { return rule.copyWith({.enabled = enabled}); });
}

void ReportSettingsController::addRoute(ReportEventId event)
{
    updateRule(event, [](const ReportRule &rule) {
        return rule.copyWith({.routes = rule.routes + QList{ReportSettingsRules::newRoute()}});
    });
}

void ReportSettingsController::removeRoute(ReportEventId event, int index)
{
    updateRule(event, [index](const ReportRule &rule) {
        // With two routes either may go, but the one that remains is refused, so removal never
        // leaves a rule without routes. An index out of range changes nothing.
        if (rule.routes.size() < 2 || index < 0 || index >= rule.routes.size())
            return rule;
        QList<ReportDeliveryRoute> routes = rule.routes;
        routes.removeAt(index);
        return rule.copyWith({.routes = routes});
    });
}

void ReportSettingsController::patchRoute(ReportEventId event, int index,
                                          const ReportDeliveryRoute &route)
{
    // Capturing route by reference is enough, because updateRule calls the change before it
    // returns and does not keep it.
    updateRule(event, [index, &route](const ReportRule &rule) {
        if (index < 0 || index >= rule.routes.size())
            return rule;
        QList<ReportDeliveryRoute> routes = rule.routes;
        routes[index] = route;
        return rule.copyWith({.routes = routes});
    });
}

void ReportSettingsController::setTripIndicator(const TripIndicatorConfig &indicator)
{
    setRules(m_rules.copyWith({.tripIndicator = indicator}));
}

void ReportSettingsController::setTripCountRules(const TripCountRules &countRules)
{
    setRules(m_rules.copyWith({.tripCountRules = countRules}));
}

// Unlike the edits of the rules this emits nothing, so the panel gets no signal back for text it
// has just passed in.
void ReportSettingsController::setFields(const ReportContactFields &fields)
{
    m_fields = fields;
}

void ReportSettingsController::save()
{
    // Until the first load ends m_rules holds the defaults, and a save at that point would write
    // them over the company's stored rules.
    if (!m_saving && !m_loading)
        launch(runSave());
}

// Who saved and when, on the configuration and on its trip-count rules alike.
ReportRulesConfig ReportSettingsController::stamped(const QList<ReportRule> &rules) const
{
    const QString phone = m_session.phone();
    const QString name = m_session.name().trimmed();
    // A session name of blanks only gives way to the phone, so the label is empty only when both
    // are missing.
    const QString label = name.isEmpty() ? phone : name;
    const auto nowIso
        = [this] { return m_services.clock.now().toUTC().toString(Qt::ISODateWithMs); };
    const TripCountRules countRules = m_rules.tripCountRules.copyWith(
        {.updatedByPhone = phone, .updatedByLabel = label, .updatedAtIso = nowIso()});
    return m_rules.copyWith({.rules = rules,
                             .tripCountRules = countRules,
                             .updatedByPhone = phone,
                             .updatedByLabel = label,
                             .updatedAtIso = nowIso()});
}

LaunchedTask ReportSettingsController::runSave()
{
    // Set before the co_await, so that a second save() during the wait finds the flag and does
    // nothing.
    m_saving = true;
    Q_EMIT savingChanged(true);
    // Works on a copy, so fields typed while the store is being awaited do not mix into this save.
    const ReportContactFields fields = m_fields;
    const QString groupLink = fields.groupLink.trimmed();
    const QString groupName = fields.groupName.trimmed();
    const ReportRulesConfig config
        = stamped(ReportSettingsRules::withGroupDefaults(m_rules.rules, groupLink, groupName));
    const QString rulesJson = config.toJsonString();
    // The device's copy is written before the backend is tried, so it does not depend on the
    // outcome below. runLoad falls back on it when the profile brings no rules.
    m_services.preferences.setValue(localRulesKey(), rulesJson);
    ReportTestConfig::save(m_services.preferences, m_companyId, fields.testMode, fields.testEmail,
                           fields.testWhatsApp);
    // The edit changes only the members named here and returns the rest of the given profile as it
    // was. The references it holds point at locals of this coroutine, which stay alive across the
    // co_await.
    const auto edit = [&fields, &rulesJson, &groupLink, &groupName](CompanyProfile profile) {
        profile.ownerEmail = fields.ownerEmail.trimmed();
        profile.plannerEmail = fields.plannerEmail.trimmed();
        profile.ownerWhatsApp = InputNormalizer::cleanPhone(fields.ownerWhatsApp);
        profile.plannerWhatsApp = InputNormalizer::cleanPhone(fields.plannerWhatsApp);
        profile.reportShift = true;
        profile.reportTrip = true;
        profile.reportGate = true;
        profile.reportRulesJson = rulesJson;
        // The chat configuration is parsed from the profile being edited, so only its group link
        // and name change. Both are overwritten even when empty, which is how clearing the panel's
        // fields clears them.
        profile.chatConfigJson
            = ChatConfig::fromJsonString(profile.chatConfigJson)
                  .copyWith({.whatsappGroupLink = groupLink, .whatsappGroupName = groupName})
                  .toJsonString();
        return profile;
    };
    const CompanySettingsStore::SaveOutcome outcome = co_await m_store.save(edit);
    // The panel takes over the stamped rules with the group defaults filled in, whatever the
    // outcome was.
    setRules(config);
    m_saving = false;
    Q_EMIT savingChanged(false);
    switch (outcome) {
    case CompanySettingsStore::SaveOutcome::saved:
        m_services.notices.post(u"✅ Збережено"_s
                                    + (fields.testMode ? u" (тестовий режим)"_s : QString()),
                                5s, NoticeTone::success);
        break;
    case CompanySettingsStore::SaveOutcome::notSaved:
        m_services.notices.post(
            S::u(
                u"⚠️ Supabase не прийняв — правила збережено локально."_s),
            5s, NoticeTone::warning);
        break;
    case CompanySettingsStore::SaveOutcome::notRead:
        m_services.notices.post(CompanySettingsStore::notReadNotice(), 5s, NoticeTone::warning);
        break;
    }
}
