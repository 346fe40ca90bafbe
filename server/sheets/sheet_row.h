#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One row of a sheet: its cells keyed by column header, in the order they were written.
class SheetRow
{
public:
    // The row a JSON object's text describes; none when the text is not a JSON object. A
    // column written twice keeps its first place and its last value.
    [[nodiscard]] static std::optional<SheetRow> fromJson(QByteArrayView text);
    // Compact JSON of the row, its columns in order.
    [[nodiscard]] QByteArray toJson() const;

    // Whether the column holds the value: a text cell equal to it, or a number or switch whose
    // JSON text is (a spreadsheet cell is text, whatever a client sent).
    [[nodiscard]] bool holds(const QString &column, const QString &value) const;
    // Takes the cells of the changes: a column the row has keeps its place, a new one goes last.
    void assign(const SheetRow &changes);

private:
    using Cells = QList<std::pair<QString, QJsonValue>>;

    void merge(const Cells &cells);

    Cells m_cells;
};
