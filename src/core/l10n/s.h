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

    // The Ukrainian forms of a counted text: for counts that end in 1 (1, 21, 101, not 11),
    // for counts that end in 2 to 4 (2, 22, not 12 to 14) and for the rest (0, 5 to 20, 25).
    struct UkrainianForms
    {
        QString one;
        QString few;
        QString many;

        // A Ukrainian text worded once for every count.
        [[nodiscard]] static UkrainianForms invariable(const QString &text)
        {
            return {text, text, text};
        }
    };

    // The form of a keyed counted text that the current language uses for the count, with
    // {count} and the other placeholders filled. The key's forms come from the current
    // language, else from English (each chosen by its own language's rule), else the
    // Ukrainian forms given here serve. A language may hold a plain text for the key, worded
    // to fit every count.
    [[nodiscard]] static QString plural(const QString &key, qint64 count,
                                        const UkrainianForms &ukrainian, const Values &values = {});
};
