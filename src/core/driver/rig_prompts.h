#pragma once

#include "core/models/cmr/cmr_next_carrier.h"
#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

#include <optional>

// The confirmation of a truck or chassis swap: the rig before and after it.
struct SwapConfirmation
{
    QString title{};
    QString from{};
    QString to{};
    // Shown under the two rigs when not empty.
    QString warning{};

    [[nodiscard]] QString fromLine() const;
    [[nodiscard]] QString toLine() const;

    friend bool operator==(const SwapConfirmation &, const SwapConfirmation &) = default;
};

// What becomes of the container when its chassis is uncoupled.
enum class UncoupleChoice {
    keep, // it stays on the chassis for the next driver
    clear, // it is taken off the status first
};

struct UncoupleQuestion
{
    QString container{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;

    friend bool operator==(const UncoupleQuestion &, const UncoupleQuestion &) = default;
};

// A chassis remembered with a container while the trip has none.
struct RememberedContainerQuestion
{
    QString plate{};
    QString container{};
    QString seal{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;

    friend bool operator==(const RememberedContainerQuestion &, const RememberedContainerQuestion &)
        = default;
};

// The trip carries one container and the chassis is remembered with another.
enum class ContainerConflictChoice { trip, db, cancel };

struct ContainerConflictQuestion
{
    QString tripContainer{};
    QString tripSeal{};
    QString rememberedContainer{};
    QString rememberedSeal{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;

    friend bool operator==(const ContainerConflictQuestion &, const ContainerConflictQuestion &)
        = default;
};

// The chassis is coupled far from where it was left.
struct ChassisElsewhereQuestion
{
    double metres = 0;

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;

    friend bool operator==(const ChassisElsewhereQuestion &, const ChassisElsewhereQuestion &)
        = default;
};

// The questions of the rig actions other than the rig dialogs, shown by the screen. Each answer
// is none when the driver closed the question without one. The controller holds it through a
// QPointer: once the screen is gone, nothing more is asked.
class RigPrompts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True only for "Підтвердити".
    virtual Guarded<bool> confirmSwap(SwapConfirmation confirmation) = 0;
    virtual Guarded<std::optional<UncoupleChoice>> askUncouple(UncoupleQuestion question) = 0;
    // True: chassis and container; false or none: the chassis alone.
    virtual Guarded<std::optional<bool>>
    askTakeRememberedContainer(RememberedContainerQuestion question) = 0;
    // Cannot be dismissed by a tap outside; none still means cancel.
    virtual Guarded<std::optional<ContainerConflictChoice>>
    askContainerConflict(ContainerConflictQuestion question) = 0;
    // True only when the driver confirms the chassis is here.
    virtual Guarded<bool> confirmChassisHere(ChassisElsewhereQuestion question) = 0;
    // The carrier that takes the container over next; none when the form was closed.
    virtual Guarded<std::optional<CmrNextCarrier>> askNextCarrier(QString container) = 0;
    // How to send the drop report from the messenger; completes when closed.
    virtual Guarded<> showDropReportNotice() = 0;
};
