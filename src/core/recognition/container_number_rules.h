#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Container numbers of the ISO 6346 form: four letters (owner code and equipment category, U,
// J or Z for freight containers), six serial digits and a check digit. Recognised text mixes
// up look-alike characters (O and 0, I and 1, B and 8, S and 5), so beside the check digit
// these rules repair candidates, list their one-character confusion variants and rank them.
//
// "Normalised" below means upper-cased and stripped of everything but A to Z and 0 to 9.
class ContainerNumberRules
{
public:
    // Whether the normalised text is four letters and seven digits whose last digit is the
    // expected check digit of the first ten characters.
    [[nodiscard]] static bool iso6346CheckDigitValid(QStringView text);
    // The check digit of exactly ten digits or capital letters, in any order.
    [[nodiscard]] static std::optional<int> iso6346ExpectedCheckDigit(QStringView text);
    // A digit's own value; a capital letter's ISO 6346 value (A is 10, multiples of 11 are
    // skipped).
    [[nodiscard]] static std::optional<int> iso6346CharValue(QChar c);

    // Whether the recogniser may have read the wanted character as the seen one: the same
    // character, or a letter and a digit it takes for one another (O and 0, I and 1, ...).
    [[nodiscard]] static bool mayBeReadAs(QChar seen, QChar wanted);

    // Four capital letters and six or seven digits, exactly as written.
    [[nodiscard]] static bool looksLikeContainer(QStringView text);
    // The normalised text, repaired into four letters and seven digits where swapping 0/O and
    // 1/I/L does it, else at most its first 11 characters.
    [[nodiscard]] static QString sanitizeContainer(QStringView text);
    // The distinct container-shaped texts that differ from a 10- or 11-character text in one
    // confused character (the category letter made U, J or Z first), then the sanitised text
    // itself; empty for other lengths.
    [[nodiscard]] static QStringList isoConfusionVariants(QStringView text);

    // The texts that differ from an eleven-character number in one digit of its serial or its
    // check digit, read as a digit the recogniser takes it for (7 for 1, 8 for 3 ...). Unlike a
    // look-alike, such a digit is another character: only another reading can confirm it.
    [[nodiscard]] static QStringList digitConfusionVariants(QStringView number);

    // The rank of a container candidate among the candidates of one text: length, shape,
    // category letter and check digit.
    [[nodiscard]] static int containerScore(QStringView text);
    // The rank of a container candidate across sources and image variants: the container score
    // with the check digit and the category letter weighed again.
    [[nodiscard]] static int scoreContainerIso(QStringView text);
};
