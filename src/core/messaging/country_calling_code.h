#pragma once

#include <QString>
#include <QStringView>

// The international calling code of a country as a company profile names it: its two- or
// three-letter code, or its name in English, in its own language or in Ukrainian ("BE",
// "Belgium", "België", "Бельгія"). Only countries whose national numbers begin with a trunk
// "0" are known: those are the numbers that need the code in front.
namespace CountryCallingCode {

// The digits of the code ("32"); empty for a country not known here.
[[nodiscard]] QString of(QStringView country);

} // namespace CountryCallingCode
