#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class PreferenceStore;

enum class WorkspaceIconSize { small, medium, large };
enum class WorkspaceOrientation { vertical, horizontal };

// How a driver's workspace grid looks: icon size, orientation and the order of its tiles,
// stored per role and phone.
struct WorkspacePrefs
{
    WorkspaceIconSize size = WorkspaceIconSize::medium;
    WorkspaceOrientation orientation = WorkspaceOrientation::vertical;
    // Tile ids in display order; empty: the catalogue's order.
    QStringList order{};

    struct Change
    {
        std::optional<WorkspaceIconSize> size{};
        std::optional<WorkspaceOrientation> orientation{};
        std::optional<QStringList> order{};
    };
    [[nodiscard]] WorkspacePrefs copyWith(const Change &change) const;

    // Tiles in one row: 3, 2 or 1.
    [[nodiscard]] int tilesPerRow() const;

    // "workspace_prefs_v1_" + the role (trimmed, lower case, "driver" when empty) + "_" + the
    // phone's digits; the three keys add "_size", "_ori" and "_order".
    [[nodiscard]] static QString baseKey(const QString &phone, const QString &role);
    // Missing or unreadable values read as their defaults.
    [[nodiscard]] static WorkspacePrefs load(const PreferenceStore &store, const QString &phone,
                                             const QString &role);
    // The three keys in one step; false when the store kept nothing.
    bool save(PreferenceStore &store, const QString &phone, const QString &role) const;

    friend bool operator==(const WorkspacePrefs &, const WorkspacePrefs &) = default;
};

Q_DECLARE_METATYPE(WorkspaceIconSize)
Q_DECLARE_METATYPE(WorkspaceOrientation)
