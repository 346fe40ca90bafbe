#pragma once

// Precompiled Qt and QCoro headers shared by the project's targets.
#include <QtCore>
#include <QtNetwork>
#include <QtGui/QImage>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QCoro/QCoroSignal>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
