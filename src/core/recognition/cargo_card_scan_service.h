#pragma once

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

class TextRecognizer;

// Cargo card numbers in the text of a card photo, its QR code or what the driver typed. The
// company's own cards carry "CC" and the digits of the driver's phone; other cards are known
// by the words CARD or ALFAPASS.
class CargoCardScanService : public QObject
{
public:
    explicit CargoCardScanService(TextRecognizer &recognizer);

    // The card number in the whole recognised text of the photo; nothing when there is none
    // or the photo cannot be read (no recogniser, an unreadable file).
    Guarded<std::optional<QString>> scanFromImagePath(QString path);

    // "CC" and 8 to 15 digits; else the value of a CARDNUMBER field; else, on a text that
    // names a card, "CC" and its first run of 10 to 16 digits. Blanks never count.
    [[nodiscard]] static std::optional<QString> parseCardNumberFromText(QStringView text);

private:
    TextRecognizer *m_recognizer;
};
