#pragma once

#include "preference_store.h"

#include <functional>
#include <optional>

// A stored value that its reader cannot make sense of (undecodable text, a value of the wrong
// type, elements it cannot read) is never written over: the change that would replace it first
// copies it, as it was, to a key of its own with the reason, in the same atomic step, and logs
// that. The reader goes on with what it could read.
namespace UnreadableValue {

// "unreadable_v1:" + the key + ":" + a digest of the value: the same value is kept once, and no
// reader that walks the keys of its own prefix comes across the copy.
[[nodiscard]] QString asideKey(const QString &key, const PreferenceStore::Value &value);
// Adds the copy of the value to writes, as the JSON text {"key", "reason", "value"}, and logs it.
void keepAside(PreferenceStore::Values &writes, const QString &key,
               const PreferenceStore::Value &value, const QString &reason);

// What a change makes of the value it read: the value to store, and why the value read could not
// be read whole (empty when it could).
struct Rewrite
{
    std::optional<PreferenceStore::Value> value;
    QString unreadable;
};
using Change = std::function<Rewrite(const std::optional<PreferenceStore::Value> &current)>;

// One atomic change of the key that keeps aside what the change could not read. False when
// nothing was committed.
bool rewrite(PreferenceStore &store, const QString &key, const Change &change);

} // namespace UnreadableValue
