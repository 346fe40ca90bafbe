#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/location_firm.h"
#include "core/models/places/location_pick_result.h"
#include "core/places/place_pick_lists.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GateLoader;
class TerminalSuggestionsService;

// What the manual gate dialog offers and decides. The driver names a place by hand for an
// arrival, a departure or the next stop of the route: with one tap on the route's or the map's
// name, from the list of known names, or as a name of his own (with its kind, for a place
// nobody knows yet). A name that several firms share asks which firm is meant. The outcome is a
// LocationPickResult; nothing is written.
class ManualGateDialogModel
{
public:
    enum class Mode { in, out, destination };

    struct Services
    {
        const TerminalSuggestionsService &suggestions; // the backend's names, when none are given
        const GateLoader &places; // which place a name is
    };

    struct Arguments
    {
        Mode mode = Mode::in;
        QStringList recentNames{}; // the names this device visited, newest first
        QStringList knownNames{}; // the backend's names; may be empty
        QList<LocationFirm> firms{};
        QList<GateDefinition> gates{};
        QString gpsAddress{}; // the address of the current fix; empty for none
        QString mapHint{}; // the name the map suggests; empty for none
        QString routeHint{}; // the name the planned route suggests; empty for none
    };

    // A name that stands as a place: its clean form, the firm of that very name, and, when no
    // firm has that name but two or more share its place, the firms to choose from.
    struct Pick
    {
        QString name{};
        std::optional<LocationFirm> firm{};
        QList<LocationFirm> firmChoice{};

        friend bool operator==(const Pick &, const Pick &) = default;
    };

    static constexpr qsizetype headerFirmNames = 8;
    static constexpr qsizetype shownWhileTyping = 20;
    static constexpr qsizetype shownOtherwise = 12;

    ManualGateDialogModel(Services services, Arguments arguments);

    // The search field's text after an edit. A text that is not blank marks the dialog as typed
    // in for good.
    void setQuery(const QString &query);
    [[nodiscard]] QString query() const { return m_query; }
    [[nodiscard]] bool isTyping() const { return !m_query.trimmed().isEmpty(); }
    // The dialog hides its header blocks while compact. A desktop keyboard covers nothing of the
    // screen, so only typing makes it compact.
    [[nodiscard]] bool isCompact() const { return isTyping(); }
    // Whether a typed name is offered for confirmation: once typed, even after the field was
    // emptied again.
    [[nodiscard]] bool offersConfirm() const { return m_typedOnce || isTyping(); }
    // Whether the query names no place known here, so that its kind is asked for.
    [[nodiscard]] bool isCreatingUnknown() const;

    // The kind chosen on the type chips, with the free text of `other`.
    void setType(LocationType type) { m_type = type; }
    void setCustomTypeText(const QString &text) { m_customTypeText = text; }
    [[nodiscard]] LocationType type() const { return m_type; }
    [[nodiscard]] QString customTypeText() const { return m_customTypeText; }

    [[nodiscard]] QString title() const;
    // The header blocks, each nothing while it is not shown.
    [[nodiscard]] std::optional<QString> firmsNote() const;
    [[nodiscard]] std::optional<QString> routeButtonText() const;
    [[nodiscard]] std::optional<QString> mapButtonText() const;
    [[nodiscard]] std::optional<QString> gpsAddress() const;
    // The name the route button picks, and the map button's.
    [[nodiscard]] std::optional<QString> routeName() const;
    [[nodiscard]] std::optional<QString> mapName() const;

    [[nodiscard]] QString searchHint() const;
    [[nodiscard]] QString searchHelp() const;
    // Every name offered for the query, and the first of them that the list shows.
    [[nodiscard]] QStringList names() const;
    [[nodiscard]] QStringList shownNames() const;
    [[nodiscard]] QString listCaption() const;
    // What stands in place of an empty list.
    [[nodiscard]] QString emptyListText() const;

    // The picked text as a place, or nothing for an empty or weak name.
    [[nodiscard]] std::optional<Pick> pick(const QString &text) const;
    // The answer for a picked name and the firm found or chosen for it (none: the place alone).
    [[nodiscard]] LocationPickResult result(const Pick &pick,
                                            const std::optional<LocationFirm> &firm) const;

private:
    [[nodiscard]] QStringList firmNames() const;
    // The firms and pins given, as the place rules take them.
    [[nodiscard]] PlacePickLists placeLists() const;

    Services m_services;
    Arguments m_arguments;
    QString m_query;
    bool m_typedOnce = false;
    LocationType m_type = LocationType::terminal;
    QString m_customTypeText;
};
