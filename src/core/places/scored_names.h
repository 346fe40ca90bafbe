#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Place names with scores, merged case-insensitively under the first spelling seen: the names a
// driver or the company visits, most visited first.
class ScoredNames
{
public:
    // Adds the points to the trimmed name; an empty name is ignored.
    void add(const QString &name, qint64 points);
    // The names by falling score; equal scores keep the order they were first seen in.
    [[nodiscard]] QStringList byScore() const;

private:
    QHash<QString, qsizetype> m_index; // lower-case name -> entry
    QList<std::pair<QString, qint64>> m_entries;
};
