#include "supabase_login_probe.h"

#include "core/platform/http.h"
#include "services/rest/supabase_endpoint.h"
#include "supabase_sender.h"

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

QCoro::Task<std::optional<QString>> SupabaseLoginProbe::diagnose(
    std::shared_ptr<SupabaseEndpoint> endpoint, std::chrono::milliseconds timeout)
{
    QList<SupabaseSender::Header> headers = endpoint->authHeaders();
    headers.emplaceBack("Prefer", "count=exact");
    const Http::Response response = co_await SupabaseSender::_send(
        "GET", endpoint->restUrl() + u"/users?select=phone&limit=0"_s, {}, headers, timeout);

    const QString status = QString::number(response.status);
    if (response.status == 0)
        co_return u"Немає зв'язку з Supabase: "_s + response.errorText;
    if (response.status == 401 || response.status == 403)
        co_return u"Supabase відхилив ключ ("_s + status + u"). Перевірте проєкт."_s;
    if (response.status == 200 || response.status == 206) {
        if (_parseTotal(QString::fromLatin1(response.header("content-range"))) == 0) {
            co_return u"База users порожня або RLS блокує читання.\n"
                      "Supabase SQL Editor → запустіть scripts/sql/015_fix_rls_for_app.sql"_s;
        }
        co_return std::nullopt;
    }
    co_return u"Supabase HTTP "_s + status + u". Перевірте мережу."_s;
}
