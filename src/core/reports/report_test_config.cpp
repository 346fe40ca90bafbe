/*
 * Reads and writes a company's test mode as three separate preference values. ReportTestKeys
 * derives their keys from the cleaned company id, and both load and save go through it, so they
 * agree on where the values lie.
 */
#include "report_test_config.h"

#include "core/models/common/input_normalizer.h"
#include "core/platform/preference_store.h"

using namespace Qt::StringLiterals;

namespace {

// Ids that differ in letter case or surrounding blanks share one configuration.
struct ReportTestKeys
{
    explicit ReportTestKeys(const QString &companyId)
        : prefix(u"report_test_v1_"_s + InputNormalizer::cleanCompanyId(companyId))
    {
    }

    QString prefix;
    QString enabled() const { return prefix + u"_on"_s; }
    QString whatsapp() const { return prefix + u"_wa"_s; }
    QString email() const { return prefix + u"_em"_s; }
};

} // namespace

ReportTestConfig ReportTestConfig::load(const PreferenceStore &store, const QString &companyId)
{
    const ReportTestKeys keys(companyId);
    // Each value has its own default, so a missing one does not affect the other two.
    return {
        .enabled = store.boolean(keys.enabled()).value_or(false),
        .whatsapp = store.string(keys.whatsapp()).value_or(QString()),
        .email = store.string(keys.email()).value_or(QString()),
    };
}

// The address comes before the number here, the reverse of the struct's order; both are QString,
// so the compiler does not notice a swap.
bool ReportTestConfig::save(PreferenceStore &store, const QString &companyId, bool enabled,
                            const QString &email, const QString &whatsapp)
{
    const ReportTestKeys keys(companyId);
    // This one map supplies both the keys to update and their new values; the current values are
    // ignored.
    const PreferenceStore::Values values{
        {keys.enabled(), enabled},
        {keys.whatsapp(), InputNormalizer::cleanPhone(whatsapp)},
        {keys.email(), email.trimmed()},
    };
    // The three change together: a test mode is never half saved.
    return store.updateKeys(values.keys(),
                            [&values](const PreferenceStore::Values &) { return values; });
}
