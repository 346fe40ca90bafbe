#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The translation lookup every shown or sent text passes through. Texts are written in
// Ukrainian (u) or as keys (get, fmt); a lookup never fails: without a translation the
// source text, a fallback or the key itself comes back.
class S
{
public:
    // Placeholder values in order; a null QVariant fills its placeholder with "".
    using Values = QList<std::pair<QString, QVariant>>;

    // The Ukrainian source text in the current language.
    [[nodiscard]] static QString u(const QString &ukrainian);
    // The text of a key in the current language with its {name} placeholders filled.
    [[nodiscard]] static QString fmt(const QString &key, const Values &values = {},
                                     const std::optional<QString> &fallbackUk = std::nullopt);
    // The text of a key in the current language.
    [[nodiscard]] static QString get(const QString &key);
};
