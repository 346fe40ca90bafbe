#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Cargo card numbers in the text of a card photo, its QR code or what the driver typed. The
// company's own cards carry "CC" and the digits of the driver's phone; other cards are known
// by the words CARD or ALFAPASS.
class CargoCardScanService
{
public:
    // "CC" and 8 to 15 digits; else the value of a CARDNUMBER field; else, on a text that
    // names a card, "CC" and its first run of 10 to 16 digits. Blanks never count.
    [[nodiscard]] static std::optional<QString> parseCardNumberFromText(QStringView text);
};
