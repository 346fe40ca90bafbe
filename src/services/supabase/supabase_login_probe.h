#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

class RestClient;

// Tells the sign-in screen whether this client can reach the backend and read its users at
// all: one counting request that returns no rows.
class SupabaseLoginProbe
{
public:
    // A diagnosis to show, or nullopt when the users table is reachable and not empty.
    static QCoro::Task<std::optional<QString>> diagnose(RestClient &rest);

private:
    friend class TestPurgeAndProbe;

    // The total after the last "/" of a content-range header; -1 when there is none.
    [[nodiscard]] static qint64 _parseTotal(const QString &contentRange);
};
