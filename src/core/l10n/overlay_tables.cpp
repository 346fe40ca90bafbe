/*
 * Builds the search indexes over the overlay tables and answers lookups from them. The constructor
 * first fills each table with its texts and reverse entries, then walks the tables by number to
 * fill the first-wins indexes that value() and the key searches probe. mergeInto() goes back to
 * the tables themselves, because it applies an order of its own in which the last table wins. The
 * members are filled only during construction.
 */
#include "overlay_tables.h"

#include "l10n_text.h"
#include "overlay_table_files.h"

#include <QSet>

#include <algorithm>

namespace {

// Later tables overwrite earlier ones, so 12 wins over all others and 13 yields to all. This
// differs from value(), where the lowest number wins: for a key held by tables 1 and 4, value()
// gives the text of table 1 but a merged pack gets that of table 4.
const QList<int> &packMergeOrder()
{
    static const QList<int> order = {13, 3, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return order;
}

} // namespace

OverlayTables::OverlayTables(const QList<Source> &sources, const QString &initialAccountPassword)
    : m_initialAccountPassword(initialAccountPassword)
{
    QList<Source> ordered = sources;
    // The first-wins indexes below depend on this order. The sort is stable, so sources with equal
    // numbers stay in the order given.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Source &a, const Source &b) { return a.number < b.number; });

    for (const Source &source : std::as_const(ordered)) {
        Table table{source.number, source.area, {}, {}};
        QSet<QString> reversedTexts;
        for (const Entry &entry : source.entries) {
            for (const auto &[language, text] : entry.texts)
                table.texts[language].insert(entry.key, withInitialPassword(text));
            // Read back from the table after the token was replaced, so the reverse entry holds
            // the text with the password setting filled in, as the screens show it.
            const QString ukrainian = table.texts.value(QStringLiteral("uk")).value(entry.key);
            // Two keys with one source text: the text keeps the first of them.
            if (!entry.byKeyOnly && !ukrainian.isEmpty() && !reversedTexts.contains(ukrainian)) {
                reversedTexts.insert(ukrainian);
                table.reverse.append({ukrainian, entry.key});
            }
        }
        m_tables.append(table);
    }

    for (const Table &table : std::as_const(m_tables)) {
        for (auto language = table.texts.cbegin(); language != table.texts.cend(); ++language) {
            Pack &first = m_firstValues[language.key()];
            for (auto text = language->cbegin(); text != language->cend(); ++text) {
                // Tables are visited in ascending order, so a key already present came from a
                // table that takes precedence and must not be overwritten.
                if (!first.contains(text.key()))
                    first.insert(text.key(), text.value());
            }
        }
        for (const auto &[ukrainian, key] : table.reverse) {
            const QString normalised = L10nText::normalise(ukrainian);
            // This list keeps every reverse entry, including texts repeated across tables; the two
            // hashes beside it keep only the first key for a text.
            m_normalisedReverse.append({normalised, key});
            if (!m_firstKeyByText.contains(ukrainian))
                m_firstKeyByText.insert(ukrainian, key);
            if (!m_firstKeyByNormalisedText.contains(normalised))
                m_firstKeyByNormalisedText.insert(normalised, key);
        }
    }
}

QList<OverlayTables::Source> OverlayTables::builtInSources()
{
    return OverlayTableFiles::read(OverlayTableFiles::defaultFolder());
}

QString OverlayTables::withInitialPassword(QString text) const
{
    if (text.contains(initialPasswordToken))
        text.replace(initialPasswordToken, m_initialAccountPassword);
    return text;
}

std::optional<QString> OverlayTables::value(const QString &language, const QString &key) const
{
    const auto texts = m_firstValues.constFind(language);
    if (texts == m_firstValues.cend())
        return std::nullopt;
    const auto text = texts->constFind(key);
    if (text == texts->cend())
        return std::nullopt;
    return *text;
}

std::optional<QString> OverlayTables::keyFor(const QString &text) const
{
    // The exact search covers all tables before the normalised one starts, so an exact match in
    // table 9 beats a merely normalised match in table 1.
    if (auto key = exactKeyFor(text))
        return key;
    return normalisedKeyFor(L10nText::normalise(text));
}

std::optional<QString> OverlayTables::exactKeyFor(const QString &text) const
{
    const auto key = m_firstKeyByText.constFind(text);
    return key == m_firstKeyByText.cend() ? std::nullopt : std::optional<QString>(*key);
}

std::optional<QString> OverlayTables::normalisedKeyFor(const QString &normalisedText) const
{
    const auto key = m_firstKeyByNormalisedText.constFind(normalisedText);
    return key == m_firstKeyByNormalisedText.cend() ? std::nullopt : std::optional<QString>(*key);
}

void OverlayTables::mergeInto(Pack &pack, const QString &language) const
{
    for (const int number : packMergeOrder()) {
        const auto table = std::find_if(m_tables.cbegin(), m_tables.cend(),
                                        [number](const Table &t) { return t.number == number; });
        // A number without a table is passed over, so a file that could not be read costs the pack
        // only its own entries.
        if (table == m_tables.cend())
            continue;
        const auto texts = table->texts.constFind(language);
        if (texts == table->texts.cend())
            continue;
        for (auto text = texts->cbegin(); text != texts->cend(); ++text)
            pack.insert(text.key(), text.value());
    }
}
