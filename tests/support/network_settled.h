#pragma once

#include "core/app/app_root.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Runs the event loop until every request the program sent has been answered and what it does
// with each answer has run: its network access manager holds no reply any more. False when the
// backends take longer than their time limit. A check that nothing (more) happened comes after
// it, so that a request sent when it should not have been is answered, and seen, by then.
[[nodiscard]] inline bool networkSettles(AppRoot &root)
{
    const QNetworkAccessManager *network = &root.network();
    return QTest::qWaitFor([network] { return network->findChildren<QNetworkReply *>().isEmpty(); },
                           20000);
}
