#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The CSV files the program writes: cells joined with ",", rows ended by "\n", the UTF-8 text
// after a byte-order mark so that spreadsheets read the Cyrillic letters.
namespace CsvText {

// One cell: line breaks as "\n"; a cell that a spreadsheet would run as a formula (beginning
// with "=", "+", "-", "@", a tab or a line break) gets a "'" in front; a cell holding ",", a double
// quote, a line break or ";" is quoted, with its inner double quotes doubled.
[[nodiscard]] QString cell(const QString &value);

// The cells of one row encoded, joined and ended by "\n".
[[nodiscard]] QString row(const QStringList &cells);

// The file's bytes: the byte-order mark, then the text in UTF-8.
[[nodiscard]] QByteArray fileContent(const QString &text);

} // namespace CsvText
