#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

// The text of a paper handed out at a terminal (an equipment interchange receipt, a gate
// ticket) or of a container's door, split into labelled values and the rest. A label says what
// its value is: "Truck:", "Chassis no.", "SEAL NO.", "TARE" ... A label's value runs to the
// next label on its line; a label alone on its line takes the line under it, unless that line
// has a label of its own. Labels are words of their own, in any letter case.
class TerminalPaperText
{
public:
    enum class Field { truck, chassis, container, seal, type, weight, cubage };

    explicit TerminalPaperText(QStringView text);

    // Whether any label of the field stands in the text, with or without a value.
    [[nodiscard]] bool labels(Field field) const;
    // The values under the field's labels, in text order, upper case.
    [[nodiscard]] QStringList values(Field field) const;
    // The labelled pieces of the fields, each label with its value ("TARE 3.750 KG").
    [[nodiscard]] QStringList pieces(std::initializer_list<Field> fields) const;
    // What stands outside every labelled piece, line by line, upper case; no empty line.
    [[nodiscard]] const QStringList &unlabelledLines() const { return m_unlabelled; }

private:
    struct Labelled
    {
        Field field;
        QString label;
        QString value;
    };

    QList<Labelled> m_labelled;
    QStringList m_unlabelled;
};
