/*
 * Turns a session into one compact JSON object with a "session" and a "token" part, and reads it
 * back in the process that receives it. The opening side passes the bytes of handedForm() to
 * windowStart(), which makes them the input of the new process; the started side calls
 * takeFromStandardInput(), which parses them through fromHandedForm(). Both sides must agree on
 * the two key names and on inputSwitch.
 */
#include "session_handover.h"

#include "core/auth/auth_session.h"
#include "core/models/common/json_fields.h"
#include "core/platform/standard_input.h"
#include "frame_logging.h"
#include "services/rest/supabase_endpoint.h"

#include <QDir>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

QByteArray SessionHandover::handedForm(const AuthSession &session, const SupabaseEndpoint &endpoint)
{
    if (!endpoint.hasSessionToken())
        return {};
    const SessionToken token{endpoint.bearerToken(), endpoint.sessionExpiresAt()};
    const QJsonObject form{{u"session"_s, StoredSession::of(session).toJson()},
                           {u"token"_s, token.toJson()}};
    return QJsonDocument(form).toJson(QJsonDocument::Compact);
}

std::optional<SessionKeeper::Kept> SessionHandover::fromHandedForm(const QByteArray &form)
{
    // Bytes that do not parse become an empty object and so end at the token check below.
    const QJsonObject handed = JsonFields::parseObject(form).value_or(QJsonObject());
    std::optional<SessionToken> token
        = SessionToken::fromJson(JsonFields::object(handed, u"token"));
    if (!token)
        return std::nullopt;
    return SessionKeeper::Kept{StoredSession::fromJson(JsonFields::object(handed, u"session")),
                               std::move(token)};
}

ProcessControl::Start SessionHandover::windowStart(const QString &executable,
                                                   const QString &windowSwitch,
                                                   const QByteArray &handed)
{
    QStringList arguments{windowSwitch};
    // The switch and the bytes go together: without the switch the new process returns before it
    // reads its input.
    if (!handed.isEmpty())
        arguments << inputSwitch.toString();
    return {executable, arguments, QDir::currentPath(), handed};
}

std::optional<SessionKeeper::Kept>
SessionHandover::takeFromStandardInput(const QStringList &arguments)
{
    if (!arguments.contains(inputSwitch))
        return std::nullopt;
    const std::optional<QByteArray> form = StandardInput::readHandedOver(sizeLimit, inputWait);
    std::optional<SessionKeeper::Kept> handed
        = form ? fromHandedForm(*form) : std::optional<SessionKeeper::Kept>();
    // Covers a failed read as well as a form without a token.
    if (!handed)
        qCWarning(lcFrame).noquote()
            << u"[main] %1 ignored: no session on the standard input"_s.arg(inputSwitch);
    return handed;
}
