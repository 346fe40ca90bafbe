/*
 * Answers the maintenance, fleet, photo and journal calls of a data sender from plain public
 * members that a test fills in and inspects. Writes are first recorded as they arrive, then
 * accepted or refused by the matching switch. An accepted change or journal entry also alters the
 * lists that later fetches return. One failure value, readFailure, makes the four fetches fail
 * together, and submissions alone can be held back on a clock.
 */
#pragma once

#include "core/platform/clock.h"
#include "services/backend/data_sender.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <chrono>
#include <optional>

// The maintenance backend in memory: the reports, fleet units and journal entries a test sets,
// and every report, change, audit row, photo and journal entry written, each answered as the test
// chose. A change the backend takes is applied to the report it names, so that a reload shows it.
class MemoryMaintenanceSender final : public NeutralDataSender
{
public:
    // store and keepLocally both put the entry into the journal and differ in its id and localOnly
    // flag; refuse leaves the journal as it was.
    enum class JournalAnswer { store, keepLocally, refuse };

    QList<MaintenanceReport> reports;
    // While this is set, the report, fleet and both journal fetches answer with it instead of
    // their lists.
    std::optional<ReadError> readFailure;
    int reportReads = 0;
    QList<MaintenanceSubmission> submitted;
    bool submitStores = true;
    // Each report is answered only after this pause on the clock, when set.
    Clock *submitClock = nullptr;
    std::chrono::milliseconds submitPause{0};
    QList<MaintenanceUpdate> updates;
    bool updateStores = true;
    QList<AuditEvent> audits;
    QStringList uploadedPhotos;
    // Matched against the whole local path given to the upload, not just the file name.
    QStringList failingPhotos;
    QList<FleetUnitRef> fleet;
    QList<BoardJournalEntry> journal;
    QList<BoardJournalEntry> addedEntries;
    JournalAnswer journalAnswer = JournalAnswer::store;

    QCoro::Task<ReadResult<QList<MaintenanceReport>>> fetchMaintenanceReports(QString, int) override
    {
        // Counted before the failure check, so failed reads count too.
        ++reportReads;
        if (readFailure)
            co_return *readFailure;
        co_return QList<MaintenanceReport>(reports);
    }

    QCoro::Task<bool> submitMaintenanceReport(MaintenanceSubmission report) override
    {
        if (submitClock) {
            auto pausing = submitClock->sleep(submitPause);
            co_await pausing;
        }
        // Recorded only once the pause is over, but whatever the answer: a refused report is in
        // the list as well.
        submitted.append(report);
        co_return submitStores;
    }

    QCoro::Task<bool> updateMaintenanceReport(MaintenanceUpdate update) override
    {
        // Recorded before the refusal check, so a test can see a change that was turned down and
        // left the reports untouched.
        updates.append(update);
        if (!updateStores)
            co_return false;
        for (MaintenanceReport &report : reports) {
            if (report.id != update.reportId)
                continue;
            report.history.append(MaintenanceHistoryEvent::fromJson(update.event, {}));
            report.status = update.status;
            // The note and severity are optional: one that is not set leaves the report's value
            // standing, while the status is always overwritten.
            if (update.mechanicNote)
                report.mechanicNote = *update.mechanicNote;
            if (update.severity)
                report.severity = MaintenanceSeverities::fromCode(*update.severity);
        }
        // An id that matches no report also ends here, with true and no report changed.
        co_return true;
    }

    QCoro::Task<> logAuditEvent(AuditEvent event) override
    {
        audits.append(event);
        co_return;
    }

    QCoro::Task<std::optional<QString>> uploadReportPhoto(QString, QString,
                                                          QString localPath) override
    {
        uploadedPhotos.append(localPath);
        if (failingPhotos.contains(localPath))
            co_return std::nullopt;
        // Only the file name goes into the address: a photo at /tmp/a/front.jpg gets one ending in
        // front.jpg.
        co_return QStringLiteral("https://photos.test/") + QFileInfo(localPath).fileName();
    }

    QCoro::Task<ReadResult<QList<FleetUnitRef>>> fetchCompanyFleetUnits(QString) override
    {
        if (readFailure)
            co_return *readFailure;
        co_return QList<FleetUnitRef>(fleet);
    }

    QCoro::Task<ReadResult<QList<BoardJournalEntry>>> fetchBoardJournal(QString, QString, QString,
                                                                        int) override
    {
        if (readFailure)
            co_return *readFailure;
        co_return QList<BoardJournalEntry>(journal);
    }

    QCoro::Task<ReadResult<QList<BoardJournalEntry>>> fetchCompanyBoardJournal(QString,
                                                                               int) override
    {
        if (readFailure)
            co_return *readFailure;
        co_return QList<BoardJournalEntry>(journal);
    }

    QCoro::Task<std::optional<BoardJournalEntry>>
    addBoardJournalEntry(BoardJournalEntry entry) override
    {
        // Kept as the caller sent it, before the id and localOnly are set below.
        addedEntries.append(entry);
        if (journalAnswer == JournalAnswer::refuse)
            co_return std::nullopt;
        entry.localOnly = journalAnswer == JournalAnswer::keepLocally;
        // The ids are fixed, so two entries stored the same way share one.
        entry.id = entry.localOnly ? QStringLiteral("local-1") : QStringLiteral("7");
        // Put at the front, so the latest entry is read first.
        journal.prepend(entry);
        co_return entry;
    }
};
