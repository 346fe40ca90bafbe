#pragma once

#include "core/models/company/report_enums.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The body of a report in the language of its route. Reports are written in Ukrainian and in
// English; Polish and Dutch bodies are the English one (else the Ukrainian one) with the
// logistics terms of the glossary put in their language.
class ReportBodyLocalizer
{
public:
    // The program's glossary (assets/l10n/logistics_glossary.json).
    static constexpr QStringView glossaryAsset = u":/assets/l10n/logistics_glossary.json";

    // No terms: Polish and Dutch routes get the English (or Ukrainian) body as it is.
    ReportBodyLocalizer() = default;

    // The glossary of the JSON text: {"pairs": [{"uk", "en", "pl", "nl"}, …]}. A text that
    // cannot be read is logged and gives no terms; a report is never held up by it.
    [[nodiscard]] static ReportBodyLocalizer fromJson(const QByteArray &json);
    // fromJson of a file (the asset above); a file that cannot be read gives no terms.
    [[nodiscard]] static ReportBodyLocalizer fromFile(const QString &path);

    [[nodiscard]] QString forRoute(ReportMessageLang language, const QString &englishBody,
                                   const QString &ukrainianBody) const;
    // Every occurrence of a term replaced, longer terms first so that a phrase goes before
    // the words in it; letter case counts. Ukrainian and English texts have no terms.
    [[nodiscard]] QString applyGlossary(const QString &text, ReportMessageLang language) const;

private:
    struct Term
    {
        QString source;
        QString replacement;
    };

    [[nodiscard]] QList<Term> termsOf(ReportMessageLang language) const;

    QList<Term> m_polish; // longest source first
    QList<Term> m_dutch;
};
