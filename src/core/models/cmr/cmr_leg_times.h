#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The times of a container's legs on one note. A default-constructed value has no time set.
// They also travel as a text block in box 13 (sender's instructions), between the marker
// lines below, which the draft store replaces whenever a leg time is stamped.
struct CmrLegTimes
{
    std::optional<QDateTime> arrivedPickup;
    std::optional<QDateTime> tookContainer;
    std::optional<QDateTime> arrivedUncoupled;
    std::optional<QDateTime> arrivedCoupled;
    std::optional<QDateTime> arrivedDropHandover;
    std::optional<QDateTime> leftTerminal;

    static constexpr QStringView blockStartMarker = u"--- CMR leg times ---";
    static constexpr QStringView blockEndMarker = u"--- /leg ---";

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<QDateTime> tookContainer{};
        std::optional<QDateTime> arrivedUncoupled{};
        std::optional<QDateTime> arrivedDropHandover{};
        std::optional<QDateTime> leftTerminal{};
    };
    // The pickup and coupling arrivals are kept.
    [[nodiscard]] CmrLegTimes copyWith(const Changes &changes) const;

    [[nodiscard]] bool isEmpty() const;

    // Only the times that are set, as ISO-8601 text.
    [[nodiscard]] QJsonObject toJson() const;
    // Absent or unreadable times are not set.
    [[nodiscard]] static CmrLegTimes fromJson(const QJsonObject &json);

    // "dd/MM HH:mm" of the time as stored, without a change of time zone.
    [[nodiscard]] static QString formatStamp(const QDateTime &time);

    // The box-13 block: the markers around one line per time that is set, each with the
    // trimmed location label in brackets when there is one; empty when no time is set.
    [[nodiscard]] QString toNotesBlock(const QString &locationLabel) const;

    // The box text with its first block replaced by the given one, or with the block
    // appended after a blank line when it has none.
    [[nodiscard]] static QString withNotesBlock(const QString &boxText, const QString &block);

    friend bool operator==(const CmrLegTimes &, const CmrLegTimes &) = default;
};

// The leg times read back from the block in a box text.
struct CmrLegNotes
{
    CmrLegTimes times;
    // The label of the block's first line; empty when it has none.
    QString locationLabel;

    // Reads the first block of a box text. A stamp carries neither year nor seconds: each
    // time gets the year that puts it nearest to the reference (the note's start) and the
    // reference's time zone. A text without a block gives no times. A block without its
    // end marker or without a valid reference, with a line that is not a leg time, with a
    // day or time that does not exist or with a leg twice is reported through errorMessage
    // and gives nullopt.
    [[nodiscard]] static std::optional<CmrLegNotes> fromBoxText(const QString &boxText,
                                                                const QDateTime &reference,
                                                                QString *errorMessage = nullptr);

    friend bool operator==(const CmrLegNotes &, const CmrLegNotes &) = default;
};
