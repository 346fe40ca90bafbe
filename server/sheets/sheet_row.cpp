/*
 * Keeps a row as a list of cells, since their order matters, and passes every change through
 * merge(), which holds each column to a single place. Reading and writing go through JSON text,
 * and holds() compares a cell with plain text.
 */
#include "sheet_row.h"

#include "json_text.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QJsonDocument writes only objects and arrays: a value is written as a one-element array, and
// the brackets are taken off again.
QByteArray compactJson(const QJsonValue &value)
{
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return list.sliced(1, list.size() - 2);
}

QJsonValue parsedValue(QByteArrayView text)
{
    return QJsonDocument::fromJson("[" + text.toByteArray() + "]").array().at(0);
}

} // namespace

std::optional<SheetRow> SheetRow::fromJson(QByteArrayView text)
{
    const auto members = JsonText::objectMembers(text);
    if (!members)
        return std::nullopt;
    Cells cells;
    cells.reserve(members->size());
    for (const JsonText::Member &member : *members)
        cells.append({member.key, parsedValue(member.value)});
    SheetRow row;
    // Merging into an empty row, rather than taking the list as it is, settles columns written
    // twice.
    row.merge(cells);
    return row;
}

QByteArray SheetRow::toJson() const
{
    QByteArray text = "{";
    for (const auto &[column, value] : m_cells) {
        if (text.size() > 1)
            text += ',';
        text += compactJson(column) + ':' + compactJson(value);
    }
    return text + '}';
}

bool SheetRow::holds(const QString &column, const QString &value) const
{
    for (const auto &[name, cell] : m_cells) {
        if (name != column)
            continue;
        // The first cell of that name decides. The number 5 matches "5" and true matches "true";
        // null, lists and objects match nothing, not even an empty value.
        if (cell.isString())
            return cell.toString() == value;
        return (cell.isDouble() || cell.isBool()) && QString::fromUtf8(compactJson(cell)) == value;
    }
    return false;
}

void SheetRow::assign(const SheetRow &changes)
{
    merge(changes.m_cells);
}

void SheetRow::merge(const Cells &cells)
{
    QHash<QString, qsizetype> places;
    for (qsizetype i = 0; i < m_cells.size(); ++i)
        places.insert(m_cells.at(i).first, i);
    for (const auto &[column, value] : cells) {
        const auto place = places.constFind(column);
        if (place != places.cend()) {
            m_cells[*place].second = value;
            continue;
        }
        // The place is noted before the append, while the size is still the new cell's index.
        // Merging c=1, a=2, c=3 into a, b therefore gives a=2, b, c=3.
        places.insert(column, m_cells.size());
        m_cells.append({column, value});
    }
}
