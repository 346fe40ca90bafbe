#pragma once

#include "cmr_document.h"
#include "cmr_enums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One CMR note as the backend keeps it: a row of cmr_documents, found by company,
// container and trip, with the whole note inside its payload.
struct CmrCloudRecord
{
    QString companyId;
    // Trimmed and upper case.
    QString containerNumber;
    // The note's trip id, or "cmr:" and the note id when it has no trip.
    QString tripId;
    QString cmrId;
    CmrDocStatus status = CmrDocStatus::draft;
    CmrBlankKind blankKind = CmrBlankKind::brenmoor;
    CmrDocument document;
    QDateTime updatedAt;
    // The phone of the driver who owns the note.
    QString driverPhone;

    // The record of a note about to be saved, stamped with the time of the save.
    [[nodiscard]] static CmrCloudRecord fromDocument(CmrBlankKind blankKind,
                                                     const CmrDocument &document,
                                                     const QString &ownerPhone, CmrDocStatus status,
                                                     const QDateTime &savedAt);

    [[nodiscard]] QJsonObject toUpsertRow() const;
    // The columns take precedence over the note in the payload; a missing or unreadable time
    // (of the row or of the note) reads as now. Nullopt, with the note's format error in
    // errorMessage, when the row yields no note with id, driver and company.
    [[nodiscard]] static std::optional<CmrCloudRecord>
    fromRow(const QJsonObject &row, const QDateTime &now, QString *errorMessage = nullptr);

    // The key rules of stored notes, shared with the backend operations and CMR screens.
    [[nodiscard]] static QString normalizeContainer(const QString &container);
    [[nodiscard]] static QString resolveTripKey(const CmrDocument &document);

    friend bool operator==(const CmrCloudRecord &, const CmrCloudRecord &) = default;
};
