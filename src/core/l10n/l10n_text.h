#pragma once

#include <QString>

// The two text rules every lookup of the translation layer shares.
namespace L10nText {

// The base language of a language code: lower case, up to the first "_" ("pt_BR" -> "pt").
[[nodiscard]] QString baseLanguage(const QString &code);

// The comparison form of a Ukrainian source text: trimmed, every run of white space one
// blank, lower case, and every apostrophe form (ʼ ' ` ′) the plain apostrophe, so that
// texts typed with another apostrophe or spacing still find their key.
[[nodiscard]] QString normalise(const QString &text);

} // namespace L10nText
