/*
 * Puts a report body into the language of its route by replacing glossary terms. Loading goes from
 * fromFile through fromJson, which gathers the pairs into one table per target language and stores
 * each as a list sorted longest first. forRoute then picks a ready Ukrainian or English body or,
 * for Polish and Dutch, runs applyGlossary over the body it has. A failed load leaves both lists
 * empty, so bodies pass through unchanged.
 */
#include "report_body_localizer.h"

#include "core/models/common/json_fields.h"
#include "reports_logging.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void logGlossaryFailure(const QString &error)
{
    qCWarning(lcReports).noquote() << u"[ReportBodyLocalizer] glossary load failed: "_s + error;
}

// Source term -> replacement, a later pair replacing an earlier one of the same term.
class GlossaryTable
{
public:
    void add(const QString &source, const QString &replacement)
    {
        // An empty source would match between all the characters of a text when QString::replace
        // runs, so it must never get into the table.
        if (source.isEmpty())
            return;
        // QHash keeps no order, so the list remembers the order of first appearance; a repeated
        // term changes its replacement but not its place.
        if (!m_replacements.contains(source))
            m_sources.append(source);
        m_replacements.insert(source, replacement);
    }

    template<typename Term> [[nodiscard]] QList<Term> longestFirst() const
    {
        QList<Term> terms;
        terms.reserve(m_sources.size());
        for (const QString &source : m_sources)
            terms.append({source, m_replacements.value(source)});
        // "container terminal" has to be replaced before "container", or the phrase would no
        // longer be found. The stable sort leaves terms of equal length in glossary order, so the
        // result is the same on every run.
        std::stable_sort(terms.begin(), terms.end(), [](const Term &a, const Term &b) {
            return a.source.size() > b.source.size();
        });
        return terms;
    }

private:
    QStringList m_sources;
    QHash<QString, QString> m_replacements;
};

} // namespace

ReportBodyLocalizer ReportBodyLocalizer::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        logGlossaryFailure(error.errorString());
        return {};
    }
    if (!document.isObject()) {
        logGlossaryFailure(u"not a JSON object"_s);
        return {};
    }
    GlossaryTable polish;
    GlossaryTable dutch;
    // A missing or mistyped "pairs" reads as an empty array and gives no terms, without a log
    // line.
    for (const QJsonValue &item : document.object().value(u"pairs"_s).toArray()) {
        const QJsonObject pair = item.toObject();
        const QString ukrainian = JsonFields::text(pair.value(u"uk"_s));
        // The Ukrainian term is required: a pair without it is skipped even if it has an English
        // one.
        if (ukrainian.isEmpty())
            continue;
        const QString english = JsonFields::text(pair.value(u"en"_s));
        for (const auto &[code, table] :
             {std::pair{u"pl"_s, &polish}, std::pair{u"nl"_s, &dutch}}) {
            const QString replacement = JsonFields::text(pair.value(code));
            if (replacement.isEmpty())
                continue;
            // Both source languages lead to the same replacement, because the body to translate
            // may be either one. An empty English term is dropped by add().
            table->add(ukrainian, replacement);
            table->add(english, replacement);
        }
    }
    ReportBodyLocalizer localizer;
    localizer.m_polish = polish.longestFirst<Term>();
    localizer.m_dutch = dutch.longestFirst<Term>();
    return localizer;
}

ReportBodyLocalizer ReportBodyLocalizer::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logGlossaryFailure(file.errorString());
        return {};
    }
    return fromJson(file.readAll());
}

QString ReportBodyLocalizer::forRoute(ReportMessageLang language, const QString &englishBody,
                                      const QString &ukrainianBody) const
{
    switch (language) {
    case ReportMessageLang::uk:
        return ukrainianBody.isEmpty() ? englishBody : ukrainianBody;
    case ReportMessageLang::en:
        return englishBody;
    case ReportMessageLang::pl:
    case ReportMessageLang::nl:
        break;
    }
    // English is the preferred source; the Ukrainian body is used only when there is no English
    // one.
    return applyGlossary(englishBody.isEmpty() ? ukrainianBody : englishBody, language);
}

QString ReportBodyLocalizer::applyGlossary(const QString &text, ReportMessageLang language) const
{
    QString localized = text;
    // Each replacement works on the result of the ones before it, so a shorter term can also match
    // inside text that a longer one has just put in.
    for (const Term &term : termsOf(language))
        localized.replace(term.source, term.replacement);
    return localized;
}

QList<ReportBodyLocalizer::Term> ReportBodyLocalizer::termsOf(ReportMessageLang language) const
{
    switch (language) {
    case ReportMessageLang::pl:
        return m_polish;
    case ReportMessageLang::nl:
        return m_dutch;
    case ReportMessageLang::uk:
    case ReportMessageLang::en:
        break;
    }
    return {};
}
