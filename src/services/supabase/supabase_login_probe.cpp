/*
 * Calls one remote procedure and turns its outcome into a message for the user, or into nothing
 * when sign-in can go ahead.
 */
#include "supabase_login_probe.h"

#include "services/rest/rest_client.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<QString>> SupabaseLoginProbe::diagnose(RestClient &rest)
{
    // The users table is closed to the anonymous client: a procedure answers whether any
    // account exists, true or false.
    const QString procedure = u"app_accounts_exist"_s;
    const QJsonObject noArguments;
    const RestResult result = co_await rest.rpc(procedure, noArguments, rest.timeout());

    const QString status = QString::number(result.status);
    // Comes first because without an answer the status means nothing.
    if (!result.answered())
        co_return u"Немає зв'язку з Supabase: "_s + result.error;
    if (result.status == 401 || result.status == 403)
        co_return u"Supabase відхилив ключ ("_s + status + u"). Перевірте проєкт."_s;
    if (result.ok()) {
        // Only a literal false counts as "no accounts"; any other value in a good answer gives no
        // diagnosis.
        if (result.json == QJsonValue(false)) {
            co_return u"База users порожня або RLS блокує читання.\n"
                      "Supabase SQL Editor → запустіть scripts/sql/015_fix_rls_for_app.sql"_s;
        }
        co_return std::nullopt;
    }
    co_return u"Supabase HTTP "_s + status + u". Перевірте мережу."_s;
}
