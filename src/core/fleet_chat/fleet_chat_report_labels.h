#pragma once

#include "core/models/company/report_enums.h"

#include <QString>

// The title under which the fleet chat shows an automatic report: the event's title in English
// for an English body, else in Ukrainian. The titles are fixed texts, not translated.
class FleetChatReportLabels
{
public:
    // "🚧 Gate IN" / "🚧 Прибув"; English for en, Ukrainian for every other language.
    [[nodiscard]] static QString title(ReportEventId event, ReportMessageLang language);
    // The title of the event the id names (a ReportEventId value name), in the body's language;
    // "📤 Auto-report" / "📤 Авто-звіт" for an id that names none.
    [[nodiscard]] static QString titleFromEventId(const QString &eventId, const QString &body);
    // Whether the body holds one of the markers of the English report texts (letter case
    // counts).
    [[nodiscard]] static bool looksEnglishBody(const QString &body);
};
