/*
 * Picks the title of an automatic report from two inputs: the event id chooses the event, and the
 * body's text chooses the language. titleFromEventId() is the path for stored messages: it guesses
 * the language with looksEnglishBody(), turns the id into an enum value and hands both to title().
 * All of it is static and keeps no state.
 */
#include "fleet_chat_report_labels.h"

#include "core/models/common/enum_names.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

QString FleetChatReportLabels::title(ReportEventId event, ReportMessageLang language)
{
    const bool english = language == ReportMessageLang::en;
    // There is no default branch, so compilers that check enum switches can warn when a new event
    // has no title here.
    switch (event) {
    case ReportEventId::shiftStart:
        return english ? u"▶️ Shift start"_s : u"▶️ Початок зміни"_s;
    case ReportEventId::shiftEnd:
        return english ? u"🛑 Shift end"_s : u"🛑 Кінець зміни"_s;
    case ReportEventId::truckTake:
        return english ? u"🚛 Truck taken"_s : u"🚛 Взяв трак"_s;
    case ReportEventId::truckDrop:
        return english ? u"🚛 Truck returned"_s : u"🚛 Віддав трак"_s;
    case ReportEventId::chassisCouple:
        return english ? u"🔗 Chassis coupled"_s : u"🔗 Підчепив шасі"_s;
    case ReportEventId::chassisUncouple:
        return english ? u"🔓 Chassis uncoupled"_s : u"🔓 Віддав шасі"_s;
    case ReportEventId::containerTake:
        return english ? u"📥 Container picked up"_s : u"📥 Взяв контейнер"_s;
    case ReportEventId::containerDrop:
        return english ? u"📤 Container dropped"_s : u"📤 Віддав контейнер"_s;
    case ReportEventId::gateIn:
        return english ? u"🚧 Gate IN"_s : u"🚧 Прибув"_s;
    case ReportEventId::gateOut:
        return english ? u"🚧 Gate OUT"_s : u"🚧 Відбув"_s;
    case ReportEventId::queue:
        return english ? u"📍 Queue at gate"_s : u"📍 Став у черзі"_s;
    case ReportEventId::terminalDwell:
        return english ? u"⏱ Terminal dwell >60 min"_s : u"⏱ Простій >60 хв на терміналі"_s;
    case ReportEventId::dailySummary:
        return english ? u"📊 Daily summary"_s : u"📊 Денний звіт"_s;
    case ReportEventId::tripEnd:
        return english ? u"🏁 Trip ended"_s : u"🏁 Завершення рейсу"_s;
    }
    // Reached only by a value outside the cases above, which gets an empty title.
    return {};
}

QString FleetChatReportLabels::titleFromEventId(const QString &eventId, const QString &body)
{
    // Settled before the id is looked up, because the fallback title needs the language too.
    const bool english = looksEnglishBody(body);
    const std::optional<ReportEventId> event = enumFromName<ReportEventId>(eventId.trimmed());
    if (!event)
        return english ? u"📤 Auto-report"_s : u"📤 Авто-звіт"_s;
    // With the id "gateIn" and a body holding "Driver:", this gives "🚧 Gate IN"; with an empty
    // body, no marker is found and it gives "🚧 Прибув".
    return title(*event, english ? ReportMessageLang::en : ReportMessageLang::uk);
}

bool FleetChatReportLabels::looksEnglishBody(const QString &body)
{
    // Labels and headings matched as plain substrings. They have to agree letter for letter with
    // the texts in the English report bodies, or those reports get Ukrainian titles.
    static const QStringList englishMarkers{
        u"Owner:"_s,    u"Planner:"_s,     u"Group:"_s,       u"Event:"_s,        u"Driver:"_s,
        u"Location:"_s, u"DAILY REPORT"_s, u"SHIFT REPORT"_s, u"TRIP REPORT"_s,   u"Gate IN"_s,
        u"Gate OUT"_s,  u"AUTO GATE"_s,    u"MANUAL GATE"_s,  u"Terminal dwell"_s};
    const QString trimmed = body.trimmed();
    // One marker anywhere in the body is enough: "Driver: 12" counts as English, "driver: 12" does
    // not.
    return std::any_of(englishMarkers.cbegin(), englishMarkers.cend(),
                       [&trimmed](const QString &marker) { return trimmed.contains(marker); });
}
