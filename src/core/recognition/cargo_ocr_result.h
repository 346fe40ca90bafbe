#pragma once

#include <QJsonObject>
#include <QString>

// One cargo field read from recognised text: its value in upper case, and whether the rules
// reshaped it (a plate put into its written form, a seal cleaned, a container number put
// together from a vertical or split reading) rather than taking it as it stood.
struct CargoOcrResult
{
    QString value;
    bool reformatted = false;

    bool operator==(const CargoOcrResult &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
};
