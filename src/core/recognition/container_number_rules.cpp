#include "container_number_rules.h"

#include "recognition_text.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Four capital letters, then only digits, between the given counts of them. Asked of every
// candidate and window, so checked directly rather than through its character runs.
[[nodiscard]] bool isOwnerCodeAndDigits(QStringView text, qsizetype minimumDigits,
                                        qsizetype maximumDigits)
{
    return text.size() >= 4 + minimumDigits && text.size() <= 4 + maximumDigits
        && std::all_of(text.begin(), text.begin() + 4, RecognitionText::isAsciiUpper)
        && std::all_of(text.begin() + 4, text.end(), RecognitionText::isAsciiDigit);
}

// Four letters and seven digits: a whole container number.
[[nodiscard]] bool isFullNumber(QStringView text)
{
    return isOwnerCodeAndDigits(text, 7, 7);
}

// Look-alikes of letters in the four-letter prefix, and of digits in the serial part.
constexpr std::array<std::pair<char16_t, char16_t>, 6> digitToLetter{
    {{u'0', u'O'}, {u'1', u'I'}, {u'8', u'B'}, {u'5', u'S'}, {u'2', u'Z'}, {u'6', u'G'}}};
constexpr std::array<std::pair<char16_t, char16_t>, 10> letterToDigit{{{u'O', u'0'},
                                                                       {u'Q', u'0'},
                                                                       {u'D', u'0'},
                                                                       {u'I', u'1'},
                                                                       {u'L', u'1'},
                                                                       {u'B', u'8'},
                                                                       {u'S', u'5'},
                                                                       {u'Z', u'2'},
                                                                       {u'G', u'6'},
                                                                       {u'A', u'4'}}};

// Digits the recogniser misreads as one another, each pair once.
constexpr std::array<std::pair<char16_t, char16_t>, 3> digitToDigit{
    {{u'1', u'7'}, {u'3', u'8'}, {u'6', u'8'}}};

template<std::size_t N>
std::optional<QChar> lookAlike(const std::array<std::pair<char16_t, char16_t>, N> &table, QChar c)
{
    for (const auto &[from, to] : table) {
        if (c == QChar(from))
            return QChar(to);
    }
    return std::nullopt;
}

[[nodiscard]] bool isFreightCategory(QChar c)
{
    return c == u'U' || c == u'J' || c == u'Z';
}

[[nodiscard]] bool hasFreightCategory(QStringView text)
{
    return text.size() >= 4 && isFreightCategory(text.at(3));
}

// A character at its place in a whole number once repaired: in the prefix 0 read as O and 1 as
// I, in the serial part O read as 0 and I and L as 1.
[[nodiscard]] QChar repairedAt(qsizetype index, QChar c)
{
    if (index < 4) {
        if (c == u'0')
            return u'O';
        return c == u'1' ? QChar(u'I') : c;
    }
    if (c == u'O')
        return u'0';
    return c == u'I' || c == u'L' ? QChar(u'1') : c;
}

// Whether the first eleven characters, repaired, are a whole number.
[[nodiscard]] bool repairsToFullNumber(QStringView normalized)
{
    if (normalized.size() < 11)
        return false;
    for (qsizetype i = 0; i < 11; ++i) {
        const QChar c = repairedAt(i, normalized.at(i));
        if (i < 4 ? !RecognitionText::isAsciiUpper(c) : !RecognitionText::isAsciiDigit(c))
            return false;
    }
    return true;
}

// sanitizeContainer() of a text that is normalised already, worked in place: the confusion
// variants pass their own copies.
[[nodiscard]] QString sanitizedNormalized(QString normalized)
{
    if (repairsToFullNumber(normalized)) {
        normalized.truncate(11);
        for (qsizetype i = 0; i < normalized.size(); ++i)
            normalized[i] = repairedAt(i, normalized.at(i));
        return normalized;
    }
    if (!ContainerNumberRules::looksLikeContainer(normalized))
        normalized.truncate(11);
    return normalized;
}

} // namespace

std::optional<int> ContainerNumberRules::iso6346CharValue(QChar c)
{
    if (RecognitionText::isAsciiDigit(c))
        return c.unicode() - u'0';
    if (!RecognitionText::isAsciiUpper(c))
        return std::nullopt;
    // A is 10 and the letters count up from there, stepping over 11, 22 and 33.
    int value = 10 + (c.unicode() - u'A');
    value += value >= 11;
    value += value >= 22;
    value += value >= 33;
    return value;
}

std::optional<int> ContainerNumberRules::iso6346ExpectedCheckDigit(QStringView text)
{
    if (text.size() != 10)
        return std::nullopt;
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<int> value = iso6346CharValue(text.at(i));
        if (!value)
            return std::nullopt;
        sum += *value << i;
    }
    return sum % 11 % 10;
}

bool ContainerNumberRules::iso6346CheckDigitValid(QStringView text)
{
    const QString normalized = RecognitionText::compact(text);
    if (!isFullNumber(normalized))
        return false;
    const std::optional<int> expected
        = iso6346ExpectedCheckDigit(QStringView(normalized).first(10));
    return expected && *expected == normalized.at(10).unicode() - u'0';
}

bool ContainerNumberRules::mayBeReadAs(QChar seen, QChar wanted)
{
    return seen == wanted || lookAlike(letterToDigit, seen) == wanted
        || lookAlike(letterToDigit, wanted) == seen;
}

bool ContainerNumberRules::looksLikeContainer(QStringView text)
{
    return isOwnerCodeAndDigits(text, 6, 7);
}

QString ContainerNumberRules::sanitizeContainer(QStringView text)
{
    return sanitizedNormalized(RecognitionText::compact(text));
}

QStringList ContainerNumberRules::isoConfusionVariants(QStringView text)
{
    const QString normalized = RecognitionText::compact(text);
    if (normalized.size() != 10 && normalized.size() != 11)
        return {};

    QStringList variants;
    variants.reserve(normalized.size() + 3);
    // A variant changes one letter or digit into another, so it is normalised as well.
    const auto add = [&variants](QString variant) {
        const QString sanitized = sanitizedNormalized(std::move(variant));
        if (looksLikeContainer(sanitized) && !variants.contains(sanitized))
            variants.append(sanitized);
    };
    const auto withCharAt = [&normalized](qsizetype index, QChar c) {
        QString variant = normalized;
        variant[index] = c;
        return variant;
    };

    for (qsizetype index = 0; index < normalized.size(); ++index) {
        const QChar c = normalized.at(index);
        if (index == 3 && !isFreightCategory(c)) {
            for (const QChar category : {u'U', u'J', u'Z'})
                add(withCharAt(index, category));
        }
        const std::optional<QChar> replacement
            = index < 4 ? lookAlike(digitToLetter, c) : lookAlike(letterToDigit, c);
        if (replacement && *replacement != c)
            add(withCharAt(index, *replacement));
    }
    add(normalized);
    return variants;
}

QStringList ContainerNumberRules::digitConfusionVariants(QStringView number)
{
    const QString normalized = RecognitionText::compact(number);
    QStringList variants;
    if (!isFullNumber(normalized))
        return variants;
    for (qsizetype index = 4; index < normalized.size(); ++index) {
        for (const auto &[one, other] : digitToDigit) {
            const QChar c = normalized.at(index);
            if (c != QChar(one) && c != QChar(other))
                continue;
            QString variant = normalized;
            variant[index] = c == QChar(one) ? QChar(other) : QChar(one);
            variants.append(variant);
        }
    }
    return variants;
}

int ContainerNumberRules::containerScore(QStringView text)
{
    int score = int(text.size());
    if (isFullNumber(text))
        score += 30;
    if (hasFreightCategory(text))
        score += 5;
    if (iso6346CheckDigitValid(text))
        score += 25;
    return score;
}

int ContainerNumberRules::scoreContainerIso(QStringView text)
{
    int score = containerScore(text);
    if (iso6346CheckDigitValid(text))
        score += 40;
    if (hasFreightCategory(text))
        score += 8;
    return score;
}
