#pragma once

#include "driver_chrome_prefs.h"

#include <QList>
#include <QString>

#include <optional>

// What the driver work screen tells its control rows.
struct DriverChromeState
{
    bool shiftOpen = false;
    bool paused = false; // a break is running
    int pauseMinutes = 0; // finished breaks of the shift plus the running one
    bool canUndo = false;
    bool canRedo = false;
    int undoCount = 0;
    int redoCount = 0;
    bool screenBusy = false; // a log is being sent or the shift is being closed
    bool tripActive = false;

    friend bool operator==(const DriverChromeState &, const DriverChromeState &) = default;
};

// The colour that carries a tile's meaning.
enum class DriverChromeTone { orange, blueGrey, green, red, purple };
enum class DriverChromeIcon { undo, redo, coffee, satellite, flag, truck, trafficLight };

// One control tile as shown: its text, look and which presses act.
struct DriverChromeTile
{
    DriverChromeId id = DriverChromeId::undo;
    QString label{}; // "\n" breaks the line
    std::optional<QString> badge{}; // the stack size, "3/5"
    DriverChromeTone tone = DriverChromeTone::orange;
    DriverChromeIcon icon = DriverChromeIcon::undo;
    bool enabled = false; // drawn in full colour, else dimmed
    bool tapActs = false;
    bool longPressActs = false;
    bool showsHoldHint = false; // "утримуй" under the label

    friend bool operator==(const DriverChromeTile &, const DriverChromeTile &) = default;
};

// The two rows of control tiles: the large tiles at the top of the screen and the small ones
// under the status bar, each control's text and its rules of when a press acts.
class DriverChromeTiles
{
public:
    // Exactly three tiles: the ids given, padded with the jam tile.
    [[nodiscard]] static QList<DriverChromeTile> topRow(const QList<DriverChromeId> &ids,
                                                        const DriverChromeState &state);
    // One tile per id; none while the shift is closed.
    [[nodiscard]] static QList<DriverChromeTile> opsRow(const QList<DriverChromeId> &ids,
                                                        const DriverChromeState &state);
};
