#pragma once

#include <QString>
#include <QStringView>

// The three fixed normalisations that company ids, phones and vehicle numbers pass through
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
};
