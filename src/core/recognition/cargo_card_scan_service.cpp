/*
 * Finds a cargo card number by trying patterns from the most specific to the loosest on text
 * stripped of whitespace. The photo path awaits the recogniser, then hands its text to the same
 * static parser that takes plain text; a failed reading is logged and gives no number.
 */
#include "cargo_card_scan_service.h"

#include "recognition_logging.h"
#include "recognition_text.h"
#include "text_recognizer.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct CargoCardScanServicePatterns
{
    QRegularExpression whitespace = RecognitionText::compile(u"\\s+"_s, Qt::CaseSensitive);
    QRegularExpression ownCard = RecognitionText::compile(u"CC\\d{8,15}"_s, Qt::CaseSensitive);
    QRegularExpression cardNumberField
        = RecognitionText::compile(u"CARDNUMBER[=:]([A-Z0-9]{6,24})"_s, Qt::CaseSensitive);
    QRegularExpression longNumber = RecognitionText::compile(u"\\d{10,16}"_s, Qt::CaseSensitive);
};

// Compiled on the first call and shared by every later one.
const CargoCardScanServicePatterns &cargoCardScanServicePatterns()
{
    static const CargoCardScanServicePatterns compiled;
    return compiled;
}

} // namespace

CargoCardScanService::CargoCardScanService(TextRecognizer &recognizer)
    : m_recognizer(&recognizer)
{
}

// The path is taken by value so that the coroutine owns its copy across the suspension.
Guarded<std::optional<QString>> CargoCardScanService::scanFromImagePath(QString path)
{
    auto reading = m_recognizer->recognize(path, TextLayout::automatic);
    const RecognitionOutcome<RecognizedText> recognized = co_await reading;
    if (recognized.failed()) {
        qCInfo(lcRecognition).noquote() << u"[CargoOcr] card photo not read: "_s + recognized.error;
        co_return std::nullopt;
    }
    co_return parseCardNumberFromText(recognized.value.text);
}

std::optional<QString> CargoCardScanService::parseCardNumberFromText(QStringView text)
{
    const CargoCardScanServicePatterns &p = cargoCardScanServicePatterns();
    // The patterns know only capitals and no gaps, so "cc 1234 5678" must become "CC12345678"
    // first.
    const QString joined = RecognitionText::upper(RecognitionText::withPlainBlanks(text.toString()))
                               .remove(p.whitespace);

    if (const QRegularExpressionMatch match = p.ownCard.match(joined); match.hasMatch())
        return match.captured();
    // Returned without an added "CC": "CardNumber: ab12 34" gives "AB1234".
    if (const QRegularExpressionMatch match = p.cardNumberField.match(joined); match.hasMatch())
        return match.captured(1);
    // A bare digit run could be any number, so it counts only beside a card word: "Card 1234 567
    // 890" gives "CC1234567890".
    if (!joined.contains(u"CARD"_s) && !joined.contains(u"ALFAPASS"_s))
        return std::nullopt;
    if (const QRegularExpressionMatch match = p.longNumber.match(joined); match.hasMatch())
        return u"CC"_s + match.captured();
    return std::nullopt;
}
