#pragma once

#include <QString>
#include <QStringView>

// The fixed normalisations that company ids, phones, vehicle and cargo numbers pass through
// before they are stored, compared or sent as backend filters, so that the same thing typed
// two ways means the same.
class InputNormalizer
{
public:
    // Trimmed lower case; the firm's spelled-out trading names become its organisation code.
    [[nodiscard]] static QString cleanCompanyId(QStringView text);
    // The ASCII digits only; a leading "+" or "00" is not interpreted.
    [[nodiscard]] static QString cleanPhone(QStringView text);
    // Trimmed upper case without white space, "-", "." and "/".
    [[nodiscard]] static QString normalizeVehicleNumber(QStringView text);
    // Trimmed upper case, inner blanks kept: plates, container, seal and card numbers as typed.
    [[nodiscard]] static QString upperTrimmed(QStringView text);
};
