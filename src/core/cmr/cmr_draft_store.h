#pragma once

#include "cmr_draft_record.h"

#include "core/models/cmr/cmr_next_carrier.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Clock;
class PreferenceStore;

// The unfinished note of a driver, kept in the preference store so that it survives a restart
// and can be continued by whoever next handles the container. A draft is stored twice, under
// the driver's phone ("cmr_draft_v1_" + phone) and under its container
// ("cmr_draft_by_container_v1_" + container), so it is found from either side. The store also
// stamps the container's leg times into the draft while it waits, and moves the draft to the
// container alone when the container is handed over to the next carrier.
class CmrDraftStore
{
public:
    // The leg times a stamp sets; those left out stay.
    struct LegStamp
    {
        std::optional<QDateTime> tookContainer{};
        std::optional<QDateTime> leftTerminal{};
    };

    // A container left for the next carrier: by a drop or handover, or on an uncoupled chassis.
    struct Handoff
    {
        QString companyId{};
        QString container{};
        QString locationLabel{};
        CmrNextCarrier nextCarrier{};
        QString phone{};
        bool stampDropHandover = false;
        bool stampUncoupled = false;
        // When the container was taken: the note covers its trip from then on.
        std::optional<QDateTime> tookContainerAt{};
    };

    CmrDraftStore(PreferenceStore &preferences, Clock &clock);

    // Nullopt for an empty phone or container, a missing key or a value that cannot be read.
    [[nodiscard]] std::optional<CmrDraftRecord> load(const QString &phone) const;
    [[nodiscard]] std::optional<CmrDraftRecord> loadByContainer(const QString &container) const;
    // The phone's draft, else the container's.
    [[nodiscard]] std::optional<CmrDraftRecord> loadForDriver(const QString &container,
                                                              const QString &phone) const;

    // Stores the note under the phone and its container, filing it under its container and
    // writing a known next carrier into box 17. Nothing is stored without a phone. False when
    // nothing was stored.
    bool save(CmrBlankKind blankKind, const CmrDocument &document, const QString &phone);
    // Removes the phone's draft and the container index of that draft's container.
    bool clear(const QString &phone);
    bool clearContainerIndex(const QString &container);

    // Sets the given leg times in the phone's or the container's draft, rewrites the leg-times
    // block of box 13 with the location label, and stores the draft under the phone and its
    // container. False when there is no draft or it could not be stored.
    bool stampLegTime(const QString &container, const QString &locationLabel, const QString &phone,
                      const LegStamp &stamp);
    // Records the handover in the container's draft (made when there is none): the next
    // carrier in box 17 and the leg time asked for. The draft then lives under the container
    // alone, ready for the next carrier. Nullopt when it could not be stored.
    std::optional<CmrDraftRecord> applyContainerHandoff(const Handoff &handoff);

    [[nodiscard]] static QString phoneKey(const QString &phone);
    [[nodiscard]] static QString containerKey(const QString &container);

private:
    [[nodiscard]] std::optional<CmrDraftRecord> read(const QString &key,
                                                     const QString &defaultOwner) const;
    // The note as it is stored: filed under its effective container, with its next carrier in
    // box 17.
    [[nodiscard]] static CmrDocument prepared(const CmrDocument &document);
    // Stores the note under the phone and its container and removes the keys given, in one
    // step.
    bool write(CmrBlankKind blankKind, const CmrDocument &document, const QString &phone,
               const QStringList &removedKeys);

    PreferenceStore &m_preferences;
    Clock &m_clock;
};
