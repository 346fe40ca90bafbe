#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The 13 built-in translation tables, grouped by area of the application, each of the form
// language -> key -> text, with beside each a reverse table Ukrainian text -> key. They
// take precedence over the language packs. Tables are searched by number; the first table
// that holds a key for a language gives its text.
//
// Every search is answered from indexes built once, so a lookup costs a hash probe or two.
class OverlayTables
{
public:
    using Pack = QHash<QString, QString>;

    // One key of a table with its text in each language of the table ("uk" included). A key
    // reached only by key (a text S::fmt fills) gets no reverse entry.
    struct Entry
    {
        QString key;
        QList<std::pair<QString, QString>> texts;
        bool byKeyOnly = false;
    };

    struct Source
    {
        int number = 0;
        QString area;
        QList<Entry> entries;
    };

    // One table as searched: its texts and its reverse entries in entry order. Every Ukrainian
    // text has a reverse entry, placeholders and all, except the texts of keys reached only by
    // key and a text an earlier key of the table already holds.
    struct Table
    {
        int number = 0;
        QString area;
        QHash<QString, Pack> texts;
        QList<std::pair<QString, QString>> reverse;
    };

    // Where a text names the initial password of fleet accounts; the build setting replaces
    // it, in the tables and in the packs alike, so that no password is written into the
    // program and the screens' texts, which hold the setting, still find their keys.
    static constexpr QLatin1String initialPasswordToken{"{initialAccountPassword}"};

    OverlayTables(const QList<Source> &sources, const QString &initialAccountPassword);

    // The tables compiled into the program as resources; see OverlayTableFiles.
    [[nodiscard]] static QList<Source> builtInSources();

    [[nodiscard]] const QList<Table> &tables() const { return m_tables; }

    // The text with the initial password the tables were built with in place of the token.
    [[nodiscard]] QString withInitialPassword(QString text) const;

    // The text of the first table that holds the key for the language (an empty text counts
    // as found). The language is used as given: callers pass a base language.
    [[nodiscard]] std::optional<QString> value(const QString &language, const QString &key) const;

    // The key of a Ukrainian source text: an exact match in the reverse tables, else the
    // first reverse entry whose normalised text equals the text's normalised form.
    [[nodiscard]] std::optional<QString> keyFor(const QString &text) const;
    [[nodiscard]] std::optional<QString> exactKeyFor(const QString &text) const;
    [[nodiscard]] std::optional<QString> normalisedKeyFor(const QString &normalisedText) const;

    // Adds the language's entries of every table to the pack in the merge order of the
    // packs (13, 3, 2, 1, then 4 to 12); a later table replaces an earlier one.
    void mergeInto(Pack &pack, const QString &language) const;

    // (normalised Ukrainian text, key) of the reverse tables in table and entry order.
    [[nodiscard]] const QList<std::pair<QString, QString>> &normalisedReverseEntries() const
    {
        return m_normalisedReverse;
    }

private:
    QString m_initialAccountPassword;
    QList<Table> m_tables;
    QHash<QString, Pack> m_firstValues;
    QHash<QString, QString> m_firstKeyByText;
    QHash<QString, QString> m_firstKeyByNormalisedText;
    QList<std::pair<QString, QString>> m_normalisedReverse;
};
