/*
 * Makes comparable keys out of the place names in a journal and decides which names cannot be a
 * yard. A name is trimmed, replaced by its display form if it has one, and slugged; the yard
 * variant then blanks the key when either the slug or the written name looks like a plate, an
 * address or a shift label. Results, blank ones included, are kept per object under the name as it
 * was passed in. The GateLoader is held by reference and must outlive the object.
 */
#include "day_place_keys.h"

#include "core/places/gate_loader.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

DayPlaceKeys::DayPlaceKeys(const GateLoader &places)
    : m_places(places)
{
}

QString DayPlaceKeys::key(const QString &name)
{
    const auto known = m_keys.constFind(name);
    if (known != m_keys.cend())
        return *known;
    const QString trimmed = name.trimmed();
    QString made;
    if (!trimmed.isEmpty()) {
        const QString display = m_places.displayLocationName(trimmed);
        made = GateLoader::slug(display.isEmpty() ? trimmed : display);
    }
    m_keys.insert(name, made);
    return made;
}

QString DayPlaceKeys::yardKey(const QString &name)
{
    const auto known = m_yardKeys.constFind(name);
    if (known != m_yardKeys.cend())
        return *known;
    const QString trimmed = name.trimmed();
    QString made;
    if (!trimmed.isEmpty()) {
        // The rejection is stored in the map of yard keys only, so key() still returns the slug
        // for the same name.
        made = key(trimmed);
        if (!made.isEmpty() && (isNonYardLocation(made) || isNonYardLocation(trimmed)))
            made.clear();
    }
    m_yardKeys.insert(name, made);
    return made;
}

bool DayPlaceKeys::isNonYard(QStringView text)
{
    static const QRegularExpression dashedPlate(u"^\\d{1,3}-[A-Z0-9]{1,3}-\\d{1,3}$"_s);
    static const QRegularExpression postcode(u"\\d{4}\\s*[A-Z]{2}\\b"_s);
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u',') || isShiftRowLabel(trimmed))
        return true;
    // The truck of a trip action written where the place goes: plate " / " board number.
    const qsizetype rigSeparator = trimmed.indexOf(u" / ");
    // The part before the first " / " is tested as a name of its own: "AB123CD / T101" is rejected
    // because "AB123CD" is a short plate. That part holds no further " / ", so the mutual
    // recursion ends after one step.
    if (rigSeparator > 0 && isNonYardLocation(trimmed.first(rigSeparator)))
        return true;
    // The patterns know capitals only. The plate must fill the whole text, while a postcode may
    // stand anywhere in it.
    const QString upper = trimmed.toString().toUpper();
    return dashedPlate.match(upper).hasMatch() || postcode.match(upper).hasMatch();
}

bool DayPlaceKeys::isShiftRowLabel(QStringView text)
{
    // What the shift's start and end rows carry as their place, in Ukrainian and as the
    // English, Dutch and Polish packs write it.
    static constexpr std::array<QStringView, 6> labels{u"старт зміни",  u"кінець зміни",
                                                       u"shift start",  u"shift end",
                                                       u"einde dienst", u"koniec zmiany"};
    const QString lower = text.trimmed().toString().toLower();
    return std::find(labels.begin(), labels.end(), lower) != labels.end();
}

bool DayPlaceKeys::isNonYardLocation(QStringView text)
{
    static const QRegularExpression shortPlate(u"^[A-Z]{1,3}\\d{1,4}[A-Z]{1,3}\\d{0,3}$"_s);
    static constexpr std::array<QStringView, 5> terminalWords{u"nippon", u"terminal", u"elc",
                                                              u"apm", u"rwg"};
    if (isNonYard(text))
        return true;
    const QString upper = text.trimmed().toString().toUpper();
    // The pattern alone would allow up to 13 characters; the length test narrows that to 10.
    if (upper.size() <= 10 && shortPlate.match(upper).hasMatch())
        return true;
    const QString lower = text.toString().toLower();
    if (!lower.contains(u"weg"))
        return false;
    // "Hoofdweg 12" is taken for a street, but "Terminal Hoofdweg" is not, because one terminal
    // word anywhere in the name is enough to keep it.
    return std::none_of(terminalWords.begin(), terminalWords.end(),
                        [&lower](QStringView word) { return lower.contains(word); });
}
