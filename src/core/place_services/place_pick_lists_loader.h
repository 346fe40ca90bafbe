#pragma once

#include "core/places/place_pick_lists.h"

#include <QCoro/QCoroTask>

class DataSender;
class TerminalSuggestionsService;

// Reads what a place picker offers before it opens: the backend's place names (the pins' names
// while it keeps none), which warm the suggestion service, the firms at every place and the pins.
// A failed read ends the loading and the lists keep what was read; the names are then the ones
// the service held. Both services are the root's and outlive every picker.
QCoro::Task<PlacePickLists> loadPlacePickLists(DataSender *sender,
                                               TerminalSuggestionsService *suggestions);
