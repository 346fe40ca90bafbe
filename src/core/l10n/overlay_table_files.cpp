/*
 * Turns a folder of numbered JSON files into the sources an OverlayTables is built from. read()
 * walks the table numbers upwards, readTable() opens and checks one file, and entriesFrom() turns
 * one array element into one or more entries. A failure costs only the level it occurs at: a bad
 * entry is dropped from its table, an unusable file drops its table, and both are logged while
 * reading goes on.
 */
#include "overlay_table_files.h"

#include "l10n_logging.h"
#include "plural_rules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Pads the number to two digits, so 3 gives table_03.json and 13 gives table_13.json.
QString fileName(int number)
{
    return u"table_%1.json"_s.arg(number, 2, 10, QLatin1Char('0'));
}

void warn(const QString &file, const QString &problem)
{
    qCWarning(lcL10n).noquote() << u"[OverlayTables] "_s + file + u": "_s + problem;
}

// An entry with the forms of a counted text becomes one entry per form, reached by key only.
std::optional<QList<OverlayTables::Entry>> entriesFrom(const QJsonValue &value, QString *problem)
{
    // An element that is not an object becomes an empty object here and so fails the key check
    // below.
    const QJsonObject object = value.toObject();
    const QString key = object.value(u"key"_s).toString();
    if (key.isEmpty()) {
        *problem = u"no key"_s;
        return std::nullopt;
    }
    const QJsonValue texts = object.value(u"texts"_s);
    if (!texts.isObject()) {
        *problem = key + u" has no texts"_s;
        return std::nullopt;
    }
    OverlayTables::Entry entry{key, {}, object.value(u"byKeyOnly"_s).toBool()};
    // Ordered by category, so the form entries come out from zero to other whichever language is
    // read first.
    std::map<PluralCategory, OverlayTables::Entry> forms;
    const QJsonObject byLanguage = texts.toObject();
    for (auto text = byLanguage.constBegin(); text != byLanguage.constEnd(); ++text) {
        if (text.value().isString()) {
            entry.texts.append({text.key(), text.value().toString()});
            continue;
        }
        // A text left out of one language would leave the table's languages unlike.
        const std::optional<PluralRules::Forms> languageForms = PluralRules::formsOf(text.value());
        if (!languageForms) {
            *problem = key + u" has no text for "_s + text.key();
            return std::nullopt;
        }
        // Languages share one entry per category. If uk has one, few and many while en has one and
        // other, the few entry holds only the Ukrainian text and the other entry only the English
        // one.
        for (const auto &[category, form] : *languageForms) {
            OverlayTables::Entry &formEntry = forms[category];
            formEntry.key = PluralRules::formKey(key, category);
            formEntry.byKeyOnly = true;
            formEntry.texts.append({text.key(), form});
        }
    }
    if (forms.empty())
        return QList{entry};
    // A key is either plain or counted in all its languages; a single plain string beside forms
    // rejects the whole entry.
    if (!entry.texts.isEmpty()) {
        *problem = key + u" mixes texts and forms"_s;
        return std::nullopt;
    }
    QList<OverlayTables::Entry> entries;
    for (auto &[category, formEntry] : forms)
        entries.append(std::move(formEntry));
    return entries;
}

std::optional<OverlayTables::Source> readTable(const QString &folder, int number)
{
    const QString name = fileName(number);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(name, u"table left out: "_s + file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        warn(name, u"table left out: "_s + parseError.errorString());
        return std::nullopt;
    }
    // A document whose top level is an array gives an empty object, so it ends at the same check
    // as one without entries.
    const QJsonValue entries = document.object().value(u"entries"_s);
    if (!entries.isArray()) {
        warn(name, u"table left out: no list of entries"_s);
        return std::nullopt;
    }

    OverlayTables::Source source{number, document.object().value(u"area"_s).toString(), {}};
    const QJsonArray list = entries.toArray();
    for (qsizetype index = 0; index < list.size(); ++index) {
        QString problem;
        // The logged index is the position in the file's array, counted from zero and including
        // entries already left out.
        if (std::optional<QList<OverlayTables::Entry>> read = entriesFrom(list.at(index), &problem))
            source.entries.append(std::move(*read));
        else
            warn(name, u"entry %1 left out: "_s.arg(index) + problem);
    }
    return source;
}

} // namespace

namespace OverlayTableFiles {

QString defaultFolder()
{
    return u":/assets/l10n/overlays"_s;
}

QList<OverlayTables::Source> read(const QString &folder)
{
    QList<OverlayTables::Source> sources;
    // Each source carries its own number, so a table left out does not shift the numbers of those
    // after it.
    for (int number = 1; number <= tableCount; ++number) {
        if (std::optional<OverlayTables::Source> source = readTable(folder, number))
            sources.append(std::move(*source));
    }
    return sources;
}

} // namespace OverlayTableFiles
