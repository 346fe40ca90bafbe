/*
 * Builds report texts of three lengths from plain strings and keeps nothing between calls. The
 * medium and the full report get their labelled lines from one shared helper, so a changed label
 * or line order shows in both. The short report has no labels and therefore takes no language.
 */
#include "fleet_event_text.h"

using namespace Qt::StringLiterals;

namespace {

// A dash counts as no value. The match is exact, so shortReport trims its parts before asking.
bool namesSomething(const QString &text)
{
    return !text.isEmpty() && text != u"—";
}

// The lines of the event, the place and the rig, each ended by a line break.
QString eventAndRigLines(const QString &event, const QString &location,
                         const FleetEventText::Rig &rig, const QString &extra, bool english)
{
    QString text;
    const auto line
        = [&text](const QString &label, const QString &value) { text += label + value + u'\n'; };
    // Event and location get their lines even when empty; the lines after them appear only when
    // they have a value.
    line(english ? u"Event: "_s : u"Подія: "_s, event);
    line(english ? u"Location: "_s : u"Локація: "_s, location);
    // " / " is a rig without a truck plate or number.
    if (!rig.trucks.isEmpty() && rig.trucks != u" / ")
        line(english ? u"Truck: "_s : u"Трак: "_s, rig.trucks);
    if (!rig.chassis.isEmpty())
        line(english ? u"Chassis: "_s : u"Шасі: "_s, rig.chassis);
    if (!rig.containers.isEmpty())
        line(english ? u"Container: "_s : u"Контейнер: "_s, rig.containers);
    if (!rig.seals.isEmpty())
        line(english ? u"Seal: "_s : u"Пломба: "_s, rig.seals);
    if (!extra.isEmpty())
        line({}, extra);
    return text;
}

} // namespace

QString FleetEventText::driverLabel(const QString &name, const QString &phone)
{
    // The plus sign is added here, so the phone has to come without one.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"+"_s + phone;
    return trimmed + u" (+"_s + phone + u')';
}

QString FleetEventText::shortReport(const QString &event, const QString &location,
                                    const QString &trucks)
{
    // "12-BXL-3 / 7" gives "12-BXL-3", and " / " gives empty text, so the place then leads the
    // line.
    const QString truck = trucks.section(u'/', 0, 0).trimmed();
    const QString place = location.trimmed();
    const QString what = event.trimmed();
    if (namesSomething(truck)) {
        const QString truckEvent = truck + u' ' + what;
        return namesSomething(place) ? truckEvent + u" · "_s + place : truckEvent;
    }
    if (namesSomething(place))
        return place + u' ' + what;
    return what;
}

QString FleetEventText::mediumReport(const QString &event, const QString &location, const Rig &rig,
                                     const QString &extra, ReportMessageLang language)
{
    // Trimming takes off the line break that the last line ends with.
    return eventAndRigLines(event, location, rig, extra, language == ReportMessageLang::en)
        .trimmed();
}

QString FleetEventText::driverReport(const QString &driverName, const QString &driverPhone,
                                     const QString &event, const QString &location, const Rig &rig,
                                     const QString &extra, const QDateTime &now,
                                     ReportMessageLang language)
{
    const bool english = language == ReportMessageLang::en;
    // An ISO date and time to the second, as 2024-05-01T08:30:00, is 19 characters long.
    return u"📦 Trabbet\n"_s + (english ? u"Driver: "_s : u"Водій: "_s)
        + driverLabel(driverName, driverPhone) + u'\n'
        + eventAndRigLines(event, location, rig, extra, english) + u"🕒 "_s
        + now.toLocalTime().toString(Qt::ISODate).left(19) + u'\n';
}
