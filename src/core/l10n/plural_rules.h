#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// The forms a language gives a counted word, named as the CLDR names them.
enum class PluralCategory { zero, one, two, few, many, other };

// Which form a language uses for a count, and how the forms of one text are kept.
//
// Counts are whole numbers, so only the integer part of the CLDR cardinal rules applies:
// Ukrainian, Belarusian and Polish never reach "other", Lithuanian, Czech and Slovak never
// "many". A language the list does not know counts as English.
//
// A text with forms is written in a pack or an overlay table as an object of its forms,
// {"one": "{count} stop", "other": "{count} stops"}; the tables keep each form under its own
// key (formKey). A language without the form of a count reads its "other" form.
namespace PluralRules {

using Forms = QList<std::pair<PluralCategory, QString>>;

// The category of a count in a base language ("uk", "pl", "fil"); negative counts are read
// by their size.
[[nodiscard]] PluralCategory category(QStringView language, qint64 count);

[[nodiscard]] QString name(PluralCategory category);

// The key under which the tables keep one form of a keyed text: "stops_left[few]".
[[nodiscard]] QString formKey(const QString &key, PluralCategory category);

// The forms of a JSON value that is an object of forms, in category order; nullopt for any
// other value, also for an object with a member that is not a category or not a text.
[[nodiscard]] std::optional<Forms> formsOf(const QJsonValue &value);

} // namespace PluralRules
