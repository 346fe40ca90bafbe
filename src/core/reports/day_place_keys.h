#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

class GateLoader;

// The place key of the day analytics: the slug of a name's display form, so that a terminal
// written two ways in the journal is one place. A day's journal names few places many times,
// so one run keeps the keys it made.
class DayPlaceKeys
{
public:
    explicit DayPlaceKeys(const GateLoader &places);

    // The slug of the display name of the trimmed name, else of the name itself; "" for a blank
    // name.
    [[nodiscard]] QString key(const QString &name);
    // key() of a yard, terminal or parking; "" for a name that is none (isNonYardLocation).
    [[nodiscard]] QString yardKey(const QString &name);

    // A name that cannot be a yard: a plate written with dashes ("12-ABC-3"), a truck as a trip
    // action writes it ("12-ABC-3 / T101"), an address (a comma), a postcode ("3011 AB") or the
    // label of a shift's start or end row ("Старт зміни"); also a blank name.
    [[nodiscard]] static bool isNonYard(QStringView text);
    // The label the program's shift start and end rows carry where a place goes.
    [[nodiscard]] static bool isShiftRowLabel(QStringView text);
    // isNonYard, or a short plate ("AB123CD") or a street ("Hoofdweg 12") that names no
    // terminal.
    [[nodiscard]] static bool isNonYardLocation(QStringView text);

private:
    const GateLoader &m_places;
    QHash<QString, QString> m_keys;
    QHash<QString, QString> m_yardKeys;
};
