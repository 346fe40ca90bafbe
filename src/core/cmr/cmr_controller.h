#pragma once

#include "cmr_field_id.h"

#include "core/auth/auth_session.h"
#include "core/models/cmr/cmr_document.h"
#include "core/models/cmr/cmr_enums.h"
#include "core/models/fleet/vehicle_type.h"
#include "core/models/trips/live_driver_status.h"
#include "core/models/trips/rig_numbers.h"
#include "core/recognition/cmr_ocr_parse_result.h"

#include "core/platform/guarded.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class CmrPhotoTextReader;
class CmrVehicleLookup;
class DataSender;
class PositionSource;

namespace CmrScanKinds {
Q_NAMESPACE

// What a photographed text is: a planning or transport order, or a paper handed out at the
// terminal (or a photographed note).
enum class CmrScanKind { planning, driverTerminal };
Q_ENUM_NS(CmrScanKind)

} // namespace CmrScanKinds

using CmrScanKinds::CmrScanKind;

// The service behind the CMR capture screen: makes a new note from what the program knows
// (session, company, live status, the rig and cargo numbers the opener hands over, the
// position), merges what a planning text or a terminal paper yields into a note box by box,
// writes a container's data-plate markings into it and submits a finished note.
class CmrController final : public QObject
{
    Q_OBJECT

public:
    // What a container's data plate (or a terminal paper) says beside the container and seal
    // numbers; every text may be empty.
    struct ContainerMarkings
    {
        QString containerType{};
        QString tareKg{};
        QString maxGrossKg{};
        QString payloadKg{};
        QString cubatureM3{};
    };

    // What a new note starts from; every text may be empty.
    struct DraftSetup
    {
        QString companyId;
        QString driverId;
        std::optional<LiveDriverStatus> liveStatus{};
        QString tripId{};
        // A unit or number given here replaces the live status's.
        RigNumbers rig{};
        ContainerMarkings container{};
        // When the driver took the container: the note's trip, and the visits it shows, begin
        // there.
        std::optional<QDateTime> tookContainerAt{};
    };

    // A photo merged into a note, or why its text could not be read (the note is then the one
    // given).
    struct ScanResult
    {
        CmrDocument document;
        QString error;
    };

    // How long the position of a new note is waited for.
    static constexpr std::chrono::seconds positionLimit{12};

    CmrController(DataSender &backend, CmrVehicleLookup &vehicles, CmrPhotoTextReader &photoText,
                  PositionSource &positions, Clock &clock, QObject *parent = nullptr);

    // The carrier and driver come from the session's company profile and cargo card, the rig
    // from the live status unless given, and boxes 6, 13 and 18 get their templates.
    Guarded<CmrDocument> createDraft(AuthSession session, DraftSetup setup);
    // A planning text fills the boxes it has a value for; the note keeps the others.
    [[nodiscard]] static CmrDocument applyPlanningText(const CmrDocument &document,
                                                       const QString &text);
    // A terminal paper gives the vehicle numbers (completed from the vehicle registry), the
    // container, the seal, the plate markings and box 6. The boxes the driver typed keep what
    // he typed, with the numbers they hold: the container and seal of box 6, the chassis of
    // box 13, the truck of box 18.
    Guarded<CmrDocument> applyTerminalText(CmrDocument document, QString text,
                                           QSet<CmrFieldId> typedBoxes);
    // A planning text, or a terminal paper that leaves the typed boxes as they are.
    Guarded<ScanResult> scanPhoto(QString imagePath, CmrDocument document, CmrScanKind kind,
                                  QSet<CmrFieldId> typedBoxes);
    // The driver of box 16 as the session knows him: the name and number of his cargo card, else
    // his name.
    [[nodiscard]] static CmrDocument withSessionDriver(const CmrDocument &document,
                                                       const AuthSession &session);
    // The carrier of box 16: the legal name, address and VAT number of the company's profile.
    [[nodiscard]] static CmrDocument withCarrier(const CmrDocument &document,
                                                 const CompanyProfile &profile);
    // The type in an empty box 8, the cubage in an empty box 12, box 6 rebuilt from the note's
    // container and seal and the tare and payload, and box 9 extended by what it lacks.
    [[nodiscard]] static CmrDocument applyExteriorContainer(const CmrDocument &document,
                                                            const ContainerMarkings &markings);
    // What submitting a note wrote.
    struct Submission
    {
        // The finished note is in the company's shared notes.
        bool stored = false;
        // The CMR_DOCUMENT event is in the journal.
        bool logged = false;
    };

    // Stores the note in the backend as finished and logs it as a CMR_DOCUMENT event, whatever
    // the store answered. The note is saved only when the backend stored it: the event alone
    // leaves it out of the company's notes. A note this controller logged before, unchanged,
    // is not logged again when its save is tried again.
    Guarded<Submission> submit(CmrDocument document, CmrBlankKind blankKind);

private:
    [[nodiscard]] static CmrDocument mergePlanning(const CmrDocument &document,
                                                   const CmrOcrParseResult &parsed);
    [[nodiscard]] static QString withRecognisedText(const QString &log, const QString &text,
                                                    QStringView tag);
    // Writes the plate, with the board number the registry knows for it (else the one the note
    // had before the merge), into the truck or chassis fields.
    Guarded<CmrDocument> withRegisteredPlate(CmrDocument document, QString plate, VehicleType type,
                                             QString boardBefore);

    DataSender &m_backend;
    CmrVehicleLookup &m_vehicles;
    CmrPhotoTextReader &m_photoText;
    PositionSource &m_positions;
    Clock &m_clock;
    std::optional<CmrDocument> m_lastLogged;
};
