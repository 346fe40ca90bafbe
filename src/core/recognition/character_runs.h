#pragma once

#include <QStringView>
#include <QVarLengthArray>

#include <initializer_list>

// A text seen as its alternating runs of capital letters and of digits: AB123C is two letters,
// three digits and one letter. The plate and number shapes of the cargo rules are such runs of
// given lengths ("^[A-Z]{2}\d{4}[A-Z]{2}$" is letters 2, digits 4, letters 2), and the rules
// test them for every candidate of every line: run lengths answer without a regular
// expression. A text holding any other character has no runs and fits no shape.
class CharacterRuns
{
public:
    enum class Kind { letters, digits };

    // One run of a shape: its kind and the lengths allowed; with a minimum of 0 the run may be
    // missing (at the end of the shape).
    struct Shape
    {
        Kind kind;
        int minimum;
        int maximum;
    };

    explicit CharacterRuns(QStringView text);

    // Whether the text is exactly the runs of the shape.
    [[nodiscard]] bool fit(std::initializer_list<Shape> shape) const;
    // Whether the text is the parts, each a single run of its shape, joined by dashes
    // ("^\d{1,2}-[A-Z]{2,3}-\d$" is digits 1 to 2, letters 2 to 3, digits 1).
    [[nodiscard]] static bool fitDashed(QStringView text, std::initializer_list<Shape> parts);
    // The text of one run.
    [[nodiscard]] QStringView run(qsizetype index) const;

private:
    struct Run
    {
        Kind kind;
        qsizetype start;
        qsizetype length;
    };

    QStringView m_text;
    QVarLengthArray<Run, 8> m_runs;
};

[[nodiscard]] constexpr CharacterRuns::Shape letters(int minimum, int maximum)
{
    return {CharacterRuns::Kind::letters, minimum, maximum};
}
[[nodiscard]] constexpr CharacterRuns::Shape letters(int count)
{
    return letters(count, count);
}
[[nodiscard]] constexpr CharacterRuns::Shape digits(int minimum, int maximum)
{
    return {CharacterRuns::Kind::digits, minimum, maximum};
}
[[nodiscard]] constexpr CharacterRuns::Shape digits(int count)
{
    return digits(count, count);
}
