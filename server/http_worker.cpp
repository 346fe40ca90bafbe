#include "http_worker.h"

HttpWorker::HttpWorker(HttpServerSettings settings, HttpServices services,
                       HandlerFactory makeHandler, QObject *parent)
    : QThread(parent)
    , m_settings(std::move(settings))
    , m_services(services)
    , m_makeHandler(std::move(makeHandler))
{
    start();
    m_started.acquire();
}

HttpWorker::~HttpWorker()
{
    quit();
    wait();
}

void HttpWorker::run()
{
    QObject owner;
    // Declared after the owner, so that the connections close before what answers them goes.
    HttpLoop loop(m_settings, m_services, m_makeHandler(&owner));
    m_loop = &loop;
    m_started.release();
    exec();
    m_loop = nullptr;
}
