#include "supabase_login_probe.h"

#include "services/rest/rest_client.h"

using namespace Qt::StringLiterals;

qint64 SupabaseLoginProbe::_parseTotal(const QString &contentRange)
{
    const qsizetype slash = contentRange.lastIndexOf(u'/');
    if (slash < 0)
        return -1;
    bool ok = false;
    const qint64 total = contentRange.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? total : -1;
}

QCoro::Task<std::optional<QString>> SupabaseLoginProbe::diagnose(RestClient &rest)
{
    const QString table = u"users"_s;
    const QString query = u"select=phone&limit=0"_s;
    const RestClient::Prefer prefer = RestClient::preferExactCount;
    const RestResult result = co_await rest.get(table, query, prefer);

    const QString status = QString::number(result.status);
    if (!result.answered())
        co_return u"Немає зв'язку з Supabase: "_s + result.error;
    if (result.status == 401 || result.status == 403)
        co_return u"Supabase відхилив ключ ("_s + status + u"). Перевірте проєкт."_s;
    if (result.status == 200 || result.status == 206) {
        if (_parseTotal(QString::fromLatin1(result.header("content-range"))) == 0) {
            co_return u"База users порожня або RLS блокує читання.\n"
                      "Supabase SQL Editor → запустіть scripts/sql/015_fix_rls_for_app.sql"_s;
        }
        co_return std::nullopt;
    }
    co_return u"Supabase HTTP "_s + status + u". Перевірте мережу."_s;
}
