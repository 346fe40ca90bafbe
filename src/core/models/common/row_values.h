#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Numeric columns of backend rows read strictly, beside JsonFields. A numeric column that is
// present but holds no number makes its whole row unreadable, so that a reader can report the
// row instead of inventing a value.
namespace RowValues {

class NumberReader
{
public:
    explicit NumberReader(QJsonObject row)
        : m_row(std::move(row))
    {
    }

    // No value when the column is absent or null; a number (or a text holding one) otherwise.
    [[nodiscard]] std::optional<double> real(QStringView key);
    // As real(), truncated towards zero; a number outside the range of int is no integer.
    [[nodiscard]] std::optional<int> integer(QStringView key);
    // The same rule for an item of a list.
    [[nodiscard]] std::optional<double> realItem(const QJsonValue &item);

    // True once any column or item read so far held something other than a number.
    [[nodiscard]] bool failed() const { return m_failed; }

private:
    QJsonObject m_row;
    bool m_failed = false;
};

} // namespace RowValues
