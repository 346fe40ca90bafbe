// A screen model whose member coroutine returns QCoro::Task: nothing in its type stops it from
// resuming into a freed model. The coroutine rule's check must refuse it.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

class RouteSheetModel : public QObject
{
public:
    QCoro::Task<bool> move(int row, int by);
};
