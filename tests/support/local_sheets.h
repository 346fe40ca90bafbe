#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// The spreadsheet stand-in (trabbet-sheets-server) for integration tests, run through
// scripts/sheets over a data folder: its service root and id are what the program takes as
// its spreadsheet settings. Needs TRABBET_SOURCE_DIR and TRABBET_SHEETS_SERVER_BIN, which
// trabbet_add_test sets.
class LocalSheets
{
public:
    // The instance of CTest's "sheets" fixture (tests declared with SHEETS), already running.
    // Test programs that run at the same time share it, and it keeps what a run wrote for the
    // runs that follow (ctest --repeat), so each run keeps to sheets (or companies) of its own;
    // it is never stopped from here. Null, with the reason in *why, without it.
    static std::unique_ptr<LocalSheets> fixture(QString *why = nullptr);
    // An instance of the test's own over an empty throwaway data folder, not started yet, and
    // stopped and removed with this object: for tests that need empty sheets or a restart.
    static std::unique_ptr<LocalSheets> create(QString *why = nullptr);
    ~LocalSheets();
    LocalSheets(const LocalSheets &) = delete;
    LocalSheets &operator=(const LocalSheets &) = delete;

    // Starts the server unless it runs, and takes its root and id.
    bool start(QString *why = nullptr);
    // Stops the server; the sheets stay in the data folder.
    bool stop();
    [[nodiscard]] bool isRunning() const;

    // "http://127.0.0.1:<port>", the spreadsheet service root.
    [[nodiscard]] QUrl rootUrl() const { return m_root; }
    [[nodiscard]] QString serviceId() const { return m_serviceId; }
    // "/api/v1/" and the service id: the path every request starts with.
    [[nodiscard]] QString endpointPath() const;
    [[nodiscard]] QString dataFolder() const { return m_dataFolder; }

private:
    LocalSheets(QString dataFolder, bool ownsServer);
    // Runs scripts/sheets with the command over this data folder; its exit code, -1 when it
    // did not run to its end.
    int runScript(const QString &command, QByteArray *output = nullptr) const;

    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_dataFolder;
    bool m_ownsServer = false;
    QUrl m_root;
    QString m_serviceId;
};
