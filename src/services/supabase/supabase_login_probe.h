#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class RestClient;

// Tells the sign-in screen whether this client can reach the backend and whether it holds any
// account: one call of a procedure open to the anonymous client.
class SupabaseLoginProbe
{
public:
    // A diagnosis to show, or nullopt when the backend answers that accounts exist.
    static QCoro::Task<std::optional<QString>> diagnose(RestClient &rest);
};
