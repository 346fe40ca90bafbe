#pragma once

#include <QString>

// Texts that name the initial password of fleet accounts. The password is a build setting that
// no screen shows: the texts show a mask in its place. The translation tables are built with
// the same mask in place of their "{initialAccountPassword}" token, so such a text, written
// with the token, still finds its key and its translations.
namespace InitialPasswordText {

// What stands where a text names the initial password.
[[nodiscard]] QString mask();

// The Ukrainian source text (holding the token) with the mask in place of the token.
[[nodiscard]] QString masked(const QString &textWithToken);

// The same through the translation lookup.
[[nodiscard]] QString shown(const QString &textWithToken);

} // namespace InitialPasswordText
