#pragma once

#include "overlay_tables.h"

// The overlay tables as shipped: one JSON file per table, "table_01.json" to "table_13.json",
// each an object with the table's "area" and its "entries" in search order:
//
//   {"area": "sign-in form",
//    "entries": [{"key": "login_version", "texts": {"uk": "Версія", "en": "Version", ...}}, ...]}
//
// An entry marked "byKeyOnly": true is a text that S::fmt fills by key and that has no reverse
// entry. A key of the form ms_ + 10 hex digits or s_ + words + hex digits is derived from its
// Ukrainian text, so a changed Ukrainian text needs a new key. "{initialAccountPassword}"
// stands for the build setting and is replaced when the tables are built.
//
// A counted text gives each language the object of its forms in place of the text
// ({"one": "{count} stop", "other": "{count} stops"}); each form becomes an entry of its own
// under its form key (see PluralRules), reached by key only.
//
// One file per table keeps a key's texts in every language side by side, so a missing
// translation shows where the key is, and the entry order that decides which of two keys with
// one source text is found stays in one place.
namespace OverlayTableFiles {

inline constexpr int tableCount = 13;

// The tables compiled into the program.
[[nodiscard]] QString defaultFolder();

// The tables found in the folder, by number. A file that is missing or not a table, and an
// entry without a key or with a text that is neither a string nor forms, are logged and left
// out; the rest is served.
[[nodiscard]] QList<OverlayTables::Source> read(const QString &folder);

} // namespace OverlayTableFiles
