#pragma once

#include "core/models/places/place_gate_point_result.h"
#include "core/places/custom_point_type_store.h"
#include "place_gate_point_asker.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the gate-point dialog offers and answers. The driver says what the point at his position
// is: a gate (where arrivals and departures record themselves), a beacon inside the yard (a
// standard one, or one of his own naming), nothing at all, or, when asked to judge a stored
// point, that it is right; he may also correct the place's name. The one thing written here is
// the driver's list of his own point kinds.
class PlaceGatePointDialogModel
{
public:
    // A button's outcome: the answer that closes the dialog, or the warning it stays open with.
    struct Outcome
    {
        std::optional<PlaceGatePointResult> answer{};
        QString warning{};

        friend bool operator==(const Outcome &, const Outcome &) = default;
    };

    static constexpr std::array<QStringView, 2> gateRoles{u"entry", u"exit"};
    static constexpr std::array<QStringView, 5> beaconRoles{u"queue", u"parking", u"dock",
                                                            u"office", u"inspection"};
    static constexpr QStringView customRole = u"custom";
    static constexpr QStringView confirmRole = u"confirm_ok";
    static constexpr QStringView nothingHereRole = u"nothing_here";
    static constexpr qsizetype quickTypeCount = 8;

    // The driver's kinds are read at once: they are a local preference.
    PlaceGatePointDialogModel(GatePointQuestion question, CustomPointTypeStore customTypes);

    [[nodiscard]] const GatePointQuestion &question() const { return m_question; }

    // The three fields, as typed; kept while their panel is hidden.
    void setLabel(const QString &text) { m_label = text; }
    void setBeaconName(const QString &text) { m_beaconName = text; }
    void setRenameText(const QString &text) { m_renameText = text; }
    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QString beaconName() const { return m_beaconName; }
    [[nodiscard]] QString renameText() const { return m_renameText; }

    void toggleRename() { m_showsRename = !m_showsRename; }
    void toggleCustomBeacon() { m_showsCustomBeacon = !m_showsCustomBeacon; }
    [[nodiscard]] bool showsRename() const { return m_showsRename; }
    [[nodiscard]] bool showsCustomBeacon() const { return m_showsCustomBeacon; }

    // A stored point is being judged: the confirmation and the rename are offered.
    [[nodiscard]] bool isConfirmMode() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    // The point as the database holds it; nothing without a role.
    [[nodiscard]] std::optional<QString> storedRoleLine() const;
    [[nodiscard]] QString gpsLine() const;
    [[nodiscard]] QString renameToggleText() const;
    [[nodiscard]] QString customBeaconToggleText() const;
    // The driver's own kinds offered as quick choices, newest first.
    [[nodiscard]] QStringList quickTypes() const;
    // The new name of the place, or empty when the field holds the shown name.
    [[nodiscard]] QString renameTo() const;

    // A role button, or the confirmation: the role with the label field's text.
    Outcome answerRole(const QString &roleCode);
    // A quick-choice chip: a custom point of that kind, whatever the label field holds.
    Outcome answerQuickType(const QString &type);
    // The custom beacon under its typed name, with the label field's text when that differs.
    Outcome submitCustomBeacon();
    // A false point: no label, nothing checked or remembered.
    [[nodiscard]] PlaceGatePointResult nothingHere() const;

private:
    Outcome answer(const QString &roleCode, const QString &label);

    GatePointQuestion m_question;
    CustomPointTypeStore m_customTypes;
    QStringList m_knownTypes;
    QString m_label;
    QString m_beaconName;
    QString m_renameText;
    bool m_showsRename = false;
    bool m_showsCustomBeacon = false;
};
