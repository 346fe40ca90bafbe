#pragma once

#include "exterior_container_markings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Reads the type code and the weight plate of a container door from recognised text:
// labelled values (TARE 2.200 KG, MAX GROSS 30.480 KG, PAYLOAD 28.280 KG, CUBIC CAPACITY
// 67,7 M3, in English, Ukrainian and common misreadings), the unlabelled table beside the CSC
// plate, and pounds converted to kilograms.
class ExteriorMarkingsParser
{
public:
    // The markings of the lines and, when not blank, one more line of extra text (the whole
    // recognised text).
    [[nodiscard]] static ExteriorContainerMarkings
    parseExteriorMarkings(const QStringList &lines, QStringView extraText = {});

    // Maximum gross, payload and tare of a weight table: the weights written with a unit,
    // or else all weight-like numbers when there are three or more of them.
    [[nodiscard]] static ExteriorContainerMarkings parseCscWeightTable(QStringView upperText);
    // The size and type code of the upper-cased text.
    [[nodiscard]] static std::optional<QString> findExteriorContainerType(QStringView upperText);
};
