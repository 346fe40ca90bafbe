#pragma once

#include "core/models/gates/gate_crossing_ui_event.h"

#include <QList>
#include <QString>

#include <optional>

// The notice of an automatic crossing: it stays until the driver dismisses it, reports it as a
// mistake or the next crossing's notice replaces it. Green for an entry, blue for an exit.
struct CrossingNotice
{
    // What a mistake report undoes.
    GateCrossingUiEvent event{};
    QString placeName{};

    [[nodiscard]] bool isEntry() const { return event.direction == GateDirection::in; }
    // "Entry (exit) recorded" with the place, in the interface language.
    [[nodiscard]] QString text() const;
    // The label of its one action, a mistake report.
    [[nodiscard]] static QString mistakeLabel();

    friend bool operator==(const CrossingNotice &, const CrossingNotice &) = default;
};

// The question whether a stop at a place with one gate for both ways is an entry or an exit.
struct GateRoleQuestion
{
    struct Choice
    {
        QString label{};
        std::optional<GateDirection> answer{}; // none cancels

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    QString title{};
    QString body{};
    QList<Choice> choices{};

    // The question about the place, the direction the engine suggests marked with " ✓".
    [[nodiscard]] static GateRoleQuestion about(const QString &placeName, GateDirection suggested);

    friend bool operator==(const GateRoleQuestion &, const GateRoleQuestion &) = default;
};
