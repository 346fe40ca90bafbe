#include "cargo_card_scan_service.h"

#include "recognition_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct Patterns
{
    QRegularExpression whitespace = RecognitionText::compile(u"\\s+"_s, Qt::CaseSensitive);
    QRegularExpression ownCard = RecognitionText::compile(u"CC\\d{8,15}"_s, Qt::CaseSensitive);
    QRegularExpression cardNumberField
        = RecognitionText::compile(u"CARDNUMBER[=:]([A-Z0-9]{6,24})"_s, Qt::CaseSensitive);
    QRegularExpression longNumber = RecognitionText::compile(u"\\d{10,16}"_s, Qt::CaseSensitive);
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

} // namespace

std::optional<QString> CargoCardScanService::parseCardNumberFromText(QStringView text)
{
    const Patterns &p = patterns();
    const QString joined = RecognitionText::upper(RecognitionText::withPlainBlanks(text.toString()))
                               .remove(p.whitespace);

    if (const QRegularExpressionMatch match = p.ownCard.match(joined); match.hasMatch())
        return match.captured();
    if (const QRegularExpressionMatch match = p.cardNumberField.match(joined); match.hasMatch())
        return match.captured(1);
    if (!joined.contains(u"CARD"_s) && !joined.contains(u"ALFAPASS"_s))
        return std::nullopt;
    if (const QRegularExpressionMatch match = p.longNumber.match(joined); match.hasMatch())
        return u"CC"_s + match.captured();
    return std::nullopt;
}
