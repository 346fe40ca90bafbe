#pragma once

#include "core/auth/auth_session.h"
#include "core/company_settings/company_settings_store.h"
#include "core/models/company/chat_config.h"
#include "core/models/company/report_rules_config.h"
#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

#include <functional>

class AccountsBackend;
class Clock;
class Notices;
class PreferenceStore;

// The texts of the report settings panel's fields, as typed.
struct ReportContactFields
{
    QString ownerWhatsApp;
    QString plannerWhatsApp;
    QString ownerEmail;
    QString plannerEmail;
    QString groupLink;
    QString groupName;
    bool testMode = false;
    QString testWhatsApp;
    QString testEmail;

    friend bool operator==(const ReportContactFields &, const ReportContactFields &) = default;
};

// The rules of the report settings that hold without a backend.
namespace ReportSettingsRules {

// Who saved the rules last, as the panel shows it: the label, else "+" and the phone; empty
// when neither is known.
[[nodiscard]] QString stampLabel(const QString &label, const QString &phone);
// The routes of the enabled rules.
[[nodiscard]] int activeRouteCount(const ReportRulesConfig &config);
// A chat configuration without a group link takes the first WhatsApp-group route's link (and
// its label as the group name), so the panel's group fields show what the routes use.
[[nodiscard]] ChatConfig withGroupFromRoutes(ChatConfig chat, const ReportRulesConfig &config);
// Every WhatsApp-group route without a link or a name gets the panel's.
[[nodiscard]] QList<ReportRule> withGroupDefaults(const QList<ReportRule> &rules,
                                                  const QString &groupLink,
                                                  const QString &groupName);
// The route the add button appends.
[[nodiscard]] ReportDeliveryRoute newRoute();

} // namespace ReportSettingsRules

// The report settings panel of a company: the report rules with their routes, the trip
// indicator and trip-count switches, the report contacts and the device's test mode, all
// edited here and stored by one save (the rules into the company profile and a copy on the
// device, the test mode on the device only).
class ReportSettingsController : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AccountsBackend &backend;
        PreferenceStore &preferences;
        Clock &clock;
        Notices &notices;
    };

    // session: its phone and name stamp the saved rules.
    ReportSettingsController(Services services, QString companyId, AuthSession session,
                             QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isSaving() const { return m_saving; }
    [[nodiscard]] const ReportRulesConfig &rules() const { return m_rules; }
    [[nodiscard]] const ReportContactFields &fields() const { return m_fields; }

    void load();

    // Edits of the rules; nothing is stored until save().
    void updateRule(ReportEventId event, const std::function<ReportRule(ReportRule)> &change);
    void setRuleEnabled(ReportEventId event, bool enabled);
    void addRoute(ReportEventId event);
    // Not the last route of a rule.
    void removeRoute(ReportEventId event, int index);
    void patchRoute(ReportEventId event, int index, const ReportDeliveryRoute &route);
    void setTripIndicator(const TripIndicatorConfig &indicator);
    void setTripCountRules(const TripCountRules &countRules);
    void setFields(const ReportContactFields &fields);

    // Nothing while a save runs.
    void save();

Q_SIGNALS:
    void loadingChanged(bool loading);
    void savingChanged(bool saving);
    void rulesChanged();
    // The loaded texts, for the fields to show.
    void fieldsLoaded();

private:
    LaunchedTask runLoad();
    LaunchedTask runSave();
    [[nodiscard]] ReportRulesConfig stamped(const QList<ReportRule> &rules) const;
    [[nodiscard]] QString localRulesKey() const;
    void setRules(ReportRulesConfig rules);

    Services m_services;
    QString m_companyId;
    AuthSession m_session;
    CompanySettingsStore m_store;
    ReportRulesConfig m_rules = ReportRulesConfig::defaults();
    ReportContactFields m_fields;
    bool m_loading = true;
    bool m_saving = false;
};
