#pragma once

#include "core/places/location_alias_merge_question.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class LocationAliasCloudSync;

// "Одна локація?": asks the driver whether a name just used and a proposed existing name are one
// place. "Так, одна локація" merges them here and shares the group with the other devices;
// "Різні місця" only answers (the caller remembers the two as different places).
class LocationAliasMergeDialog final : public QDialog
{
    Q_OBJECT
public:
    // The result codes of the two answers; Rejected is a close without an answer.
    enum Answer { samePlace = QDialog::Accepted, differentPlaces = QDialog::Accepted + 1 };

    LocationAliasMergeDialog(LocationAliasMergeQuestion question, LocationAliasCloudSync &sync,
                             QWidget *parent = nullptr);

    // Asks about the first proposal that is not the name itself: true when the driver answered
    // one place (merged), false for different places, nothing when no proposal differs from the
    // name or the dialog was closed without an answer.
    static QCoro::Task<std::optional<bool>> ask(QWidget *parent, LocationAliasCloudSync &sync,
                                                QString nameJustUsed, QStringList proposals);

private:
    void mergeAsOnePlace();

    LocationAliasMergeQuestion m_question;
    LocationAliasCloudSync &m_sync;
};
