/*
 * Gathers a picker's lists in order: place names, then firms, then pins. The names are not
 * returned as fetched; they first warm the suggestion service, which then supplies both name
 * lists. Each later read only adds to lists already filled, so a failure at that stage still
 * leaves the picker with names.
 */
#include "place_pick_lists_loader.h"

#include "core/places/location_name_filter.h"
#include "core/places/terminal_suggestions_service.h"
#include "services/backend/data_sender.h"

namespace {

QStringList pickListsGateNames(const QList<GateDefinition> &gates)
{
    QStringList names;
    for (const GateDefinition &gate : gates) {
        // A pin with a blank name offers nothing to pick; the others are passed on untrimmed.
        if (!gate.name.trimmed().isEmpty())
            names.append(gate.name);
    }
    return LocationNameFilter::dedupeAndFilter(names);
}

PlacePickLists serviceNames(TerminalSuggestionsService &suggestions)
{
    // The remembered names win as a whole; the local ones step in only when that list is empty,
    // and the two are not mixed.
    const QStringList remembered = suggestions.memoryNames();
    return {.visitedNames = remembered.isEmpty() ? suggestions.localNames() : remembered,
            .knownNames = suggestions.knownDbNames()};
}

} // namespace

QCoro::Task<PlacePickLists> loadPlacePickLists(DataSender *sender,
                                               TerminalSuggestionsService *suggestions)
{
    auto fetchingNames = sender->fetchSavedTerminalNames();
    const ReadResult<QStringList> saved = co_await fetchingNames;
    if (!saved.ok())
        co_return serviceNames(*suggestions);
    // Stays unset until the pins have been read, which tells "not read yet" from "read, but there
    // are none" and spares a second fetch below.
    std::optional<QList<GateDefinition>> gates;
    QStringList names = *saved;
    if (names.isEmpty()) {
        auto fetchingGates = sender->fetchGates();
        const ReadResult<QList<GateDefinition>> read = co_await fetchingGates;
        if (!read.ok())
            co_return serviceNames(*suggestions);
        gates = *read;
        names = pickListsGateNames(*gates);
    }
    // Must come before serviceNames(), or the lists would be built from what the service held
    // earlier.
    suggestions->warmCache(names);
    PlacePickLists lists = serviceNames(*suggestions);
    auto fetchingFirms = sender->fetchLocationFirms(QString());
    const ReadResult<QList<LocationFirm>> firms = co_await fetchingFirms;
    if (!firms.ok())
        co_return lists;
    lists.firms = *firms;
    // The pins are already here when the backend had no names of its own.
    if (!gates) {
        auto fetchingGates = sender->fetchGates();
        const ReadResult<QList<GateDefinition>> read = co_await fetchingGates;
        if (!read.ok())
            co_return lists;
        gates = *read;
    }
    lists.gates = *gates;
    co_return lists;
}
