#include "location_name_filter.h"

#include "gate_loader.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The rules are written with \s for any whitespace (Unicode spaces included) and \d for an
// ASCII digit; PCRE's own \s and \d mean other sets, so both are spelled out before compiling.
QRegularExpression compile(QString pattern)
{
    pattern.replace(u"\\s"_s, u"[\\s\\p{Z}\\x{FEFF}]"_s).replace(u"\\d"_s, u"[0-9]"_s);
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    expression.optimize();
    return expression;
}

// The patterns of the name rules, compiled once for the process on first use.
struct Patterns
{
    // A whole label that is only a gate number.
    QRegularExpression technicalGateLabel
        = compile(u"^(брамка|bramka|brama|gate|barrier|ворота|вор\\.?)\\s*#?\\s*\\d{1,3}$"_s);
    // A gate number at the end of a name, after a separator or whitespace.
    QRegularExpression technicalGateInName = compile(
        u"(\\s*[·•\\-|/]\\s*|\\s+)(брамка|bramka|brama|gate|barrier|ворота)\\s*#?\\s*\\d{1,3}\\s*$"_s);
    // A transliterated or English entry or exit word at the end.
    QRegularExpression gateSuffix = compile(u"\\s+(v\\s?izd|v\\s?yizd|entry|exit)\\s*$"_s);
    // A name that begins with a generic word for the fleet's own base.
    QRegularExpression genericBaza
        = compile(u"^(база|база\\s*/\\s*fleet|база\\s*/\\s*автопарк|fleet(\\s+base)?|depot"
                  "|base(\\s*/\\s*fleet)?|fleet\\s*base|brenmoor\\s+yard)(\\s|$|/|\\()"_s);
    // Texts of the sign-in screen that drivers pasted as a place.
    QRegularExpression authScreenJunk
        = compile(u"^(авторизац[іи]я|авторизация|реєстрац[іи]я|регистрация|login|sign(\\s|_|-)?in"
                  "|authorization|auth|вхід|вход)$"_s);
    // A name that begins with a test or placeholder word as a whole word.
    QRegularExpression testPlaceholder
        = compile(u"^(тестовий|тестовый|test\\s+terminal|test|dummy|placeholder|локація|location)"
                  "(?![\\p{L}\\p{Nd}_])"_s);
    // Five plate shapes, Latin letters only.
    QRegularExpression plateLike = compile(
        u"^(\\d{1,2}-?[A-Z]{2,3}-?\\d{1,3}|[A-Z]{2}\\d{4}[A-Z]{2}|[A-Z]{2}-?\\d{2}-?[A-Z]{2}"
        "|[A-Z]\\d{6,8}[A-Z]?|\\d{8,})$"_s);
    // A role word at the end of a name.
    QRegularExpression roleNoiseSuffix = compile(
        u"\\s+(gate(\\s*(in|out))?|entry(\\s*\\d+)?|exit(\\s*\\d+)?|parking|dock|office|queue"
        "|inspection|в'?їзд|вʼїзд|виїзд|паркінг|док|офіс|черга|інспекція)\\s*$"_s);
    // A text that is only a role word.
    QRegularExpression pinRoleOnly = compile(
        u"^(entry|exit|gate(\\s*(in|out))?|parking|dock|queue|office|inspection|gate\\s*out"
        "|gate\\s*in)$"_s);
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

const std::array<QStringView, 8> ukrainianRoleWords{
    u"в'їзд", u"вʼїзд", u"виїзд", u"паркінг", u"док", u"черга", u"офіс", u"інспекція",
};

// Glued to a name or not, these end words are cut: "Euromaxвиїзд" is Euromax.
const std::array<QStringView, 3> entryExitEndWords{u"в'їзд", u"вʼїзд", u"виїзд"};

const std::array<QStringView, 9> weakFragments{
    u"база / fleet", u"base / fleet", u"fleet base",        u"(rename me)",       u"авторизац",
    u"реєстрац",     u"регистрац",    u"тестовий термінал", u"тестовый терминал",
};

const std::array<QStringView, 5> eventCodeFragments{
    u"SHIFT", u"Старт зміни", u"TRIP", u"РУЧНИЙ", u"CONTAINER_DAMAGE",
};

// Seed ids of the deployment's test data, beside the ones the digit and plate rules catch.
const QSet<QString> &junkSeedIds()
{
    static const QSet<QString> ids{
        u"fleet"_s,        u"base-fleet"_s, u"basefleet"_s, u"brenmoor-yard"_s,
        u"brenmooryard"_s, u"loc"_s,        u"1"_s,         u"bx-4471-kt"_s,
        u"bx4471kt"_s,     u"k3004417r"_s,  u"demchenko"_s, u"3800123456"_s,
    };
    return ids;
}

[[nodiscard]] bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

[[nodiscard]] bool matches(const QRegularExpression &expression, QStringView text)
{
    return expression.match(text).hasMatch();
}

[[nodiscard]] bool containsAny(QStringView text, const auto &fragments)
{
    return std::any_of(fragments.begin(), fragments.end(), [text](QStringView fragment) {
        return text.contains(fragment, Qt::CaseInsensitive);
    });
}

[[nodiscard]] bool isUkrainianRoleWord(QStringView lowered)
{
    return std::find(ukrainianRoleWords.begin(), ukrainianRoleWords.end(), lowered)
        != ukrainianRoleWords.end();
}

// Removes the first match of the expression and trims; false when nothing matched.
bool removeMatch(QString &text, const QRegularExpression &expression)
{
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return false;
    text.remove(match.capturedStart(), match.capturedLength());
    text = text.trimmed();
    return true;
}

// Cuts one trailing entry or exit word; false when there was none.
bool cutEntryExitWord(QString &name)
{
    for (const QStringView word : entryExitEndWords) {
        if (name.endsWith(word, Qt::CaseInsensitive)) {
            name.chop(word.size());
            name = name.trimmed();
            return true;
        }
    }
    // Every suffix word ends in "d", "y" or "t": other names skip the pattern.
    const QChar last = name.isEmpty() ? QChar() : name.back().toLower();
    return (last == u'd' || last == u'y' || last == u't')
        && removeMatch(name, patterns().gateSuffix);
}

// Only digits, whitespace, ".", "-" and "_", with at least one digit.
[[nodiscard]] bool isNumberLike(QStringView text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            digit = true;
        else if (!c.isSpace() && c != u'.' && c != u'-' && c != u'_')
            return false;
    }
    return digit;
}

// Every plate shape is at most 10 characters long or only digits, and holds a digit.
[[nodiscard]] bool mayBePlate(QStringView text)
{
    return text.size() <= 10 || std::all_of(text.begin(), text.end(), isAsciiDigit);
}

[[nodiscard]] bool isPlateLikeDisplay(const QString &display)
{
    QString compact;
    compact.reserve(display.size());
    bool digit = false;
    for (const QChar c : display) {
        if (c.isSpace() || c == u'-' || c == u'/')
            continue;
        digit = digit || isAsciiDigit(c);
        compact.append(c);
    }
    if (!digit)
        return false;
    return (mayBePlate(compact) && matches(patterns().plateLike, compact))
        || (compact.size() != display.size() && mayBePlate(display)
            && matches(patterns().plateLike, display));
}

[[nodiscard]] bool isWeakDisplay(const QString &display)
{
    return display.isEmpty() || isNumberLike(display) || matches(patterns().genericBaza, display)
        || matches(patterns().authScreenJunk, display)
        || matches(patterns().testPlaceholder, display)
        || LocationNameFilter::isPlateLikeName(display) || containsAny(display, weakFragments);
}

// Two or more plates joined by " / " (a truck and its chassis).
[[nodiscard]] bool isPlatePair(QStringView display)
{
    if (!display.contains(u" / "))
        return false;
    const QList<QStringView> parts = display.split(u" / ");
    return std::all_of(parts.begin(), parts.end(), [](QStringView part) {
        return LocationNameFilter::isPlateLikeName(part.trimmed());
    });
}

[[nodiscard]] QString lowerTrimmed(QStringView text)
{
    return text.trimmed().toString().toLower();
}

} // namespace

QString LocationNameFilter::normalizeDisplay(QStringView text)
{
    const qsizetype dash = text.indexOf(u'\u2014');
    QString name = (dash >= 0 ? text.left(dash) : text).trimmed().toString();
    // A gate number always ends in a digit: other names skip the pattern.
    if (!name.isEmpty() && isAsciiDigit(name.back()))
        removeMatch(name, patterns().technicalGateInName);
    if (isTechnicalGatePointLabel(name))
        return {};
    while (cutEntryExitWord(name)) { }
    return name;
}

bool LocationNameFilter::isTechnicalGatePointLabel(QStringView text)
{
    const QStringView label = text.trimmed();
    return !label.isEmpty() && isAsciiDigit(label.back())
        && matches(patterns().technicalGateLabel, label);
}

bool LocationNameFilter::isPlateLikeName(QStringView text)
{
    return isPlateLikeDisplay(normalizeDisplay(text));
}

bool LocationNameFilter::isWeakLocationLabel(QStringView text)
{
    return isWeakDisplay(normalizeDisplay(text));
}

bool LocationNameFilter::isValidLocationName(QStringView text)
{
    const QString display = normalizeDisplay(text);
    return display.size() >= 3 && !isWeakLocationLabel(display) && !isPlateLikeName(display)
        && !isPlatePair(display) && !containsAny(display, eventCodeFragments);
}

QStringList LocationNameFilter::dedupeAndFilter(const QStringList &names)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString display = normalizeDisplay(name);
        if (!isValidLocationName(display))
            continue;
        const QString lowered = display.toLower();
        if (seen.contains(lowered))
            continue;
        seen.insert(lowered);
        kept.append(display);
    }
    return kept;
}

std::optional<QString> LocationNameFilter::rejectGenericDepot(const std::optional<QString> &text)
{
    const QString display = normalizeDisplay(text.value_or(QString()));
    if (isWeakDisplay(display))
        return std::nullopt;
    return display;
}

QString LocationNameFilter::preferHumanName(const std::optional<QString> &profileName,
                                            QStringView rowName)
{
    const QString profile = normalizeDisplay(profileName.value_or(QString()));
    const QString row = normalizeDisplay(rowName);
    if (!isWeakDisplay(profile))
        return profile;
    if (!isWeakDisplay(row))
        return row;
    return profile.isEmpty() ? row : profile;
}

bool LocationNameFilter::isJunkSeedLocationId(QStringView locationId)
{
    const QString id = lowerTrimmed(locationId);
    if (id.isEmpty())
        return false;
    const QString compact = GateLoader::normalizeLocationKey(id);
    const bool longNumber
        = compact.size() >= 3 && std::all_of(compact.begin(), compact.end(), isAsciiDigit);
    return junkSeedIds().contains(id) || junkSeedIds().contains(compact) || longNumber
        || isPlateLikeName(id) || isPlateLikeName(compact);
}

bool LocationNameFilter::isAutoInBlockedLabel(QStringView name, QStringView locationId)
{
    return isJunkSeedLocationId(locationId) || isWeakLocationLabel(name);
}

bool LocationNameFilter::shouldRejectTerminalCreate(QStringView name)
{
    const QString display = normalizeDisplay(name);
    return display.isEmpty() || !isValidLocationName(display) || isJunkSeedLocationId(display);
}

std::optional<QString> LocationNameFilter::canonicalLocationDisplay(QStringView text)
{
    const QString display = normalizeDisplay(text);
    if (display.isEmpty() || looksLikePinRoleLabel(display))
        return std::nullopt;
    QString canonical = display;
    removeMatch(canonical, patterns().roleNoiseSuffix);
    if (canonical.isEmpty() || looksLikePinRoleLabel(canonical) || isWeakLocationLabel(canonical))
        return std::nullopt;
    return canonical;
}

bool LocationNameFilter::looksLikePinRoleLabel(QStringView text)
{
    const QString typed = lowerTrimmed(text);
    if (typed.isEmpty())
        return true;
    const QString display = normalizeDisplay(text).toLower();
    return matches(patterns().pinRoleOnly, display) || matches(patterns().pinRoleOnly, typed)
        || isUkrainianRoleWord(display) || isUkrainianRoleWord(typed);
}

bool LocationNameFilter::isUnknownLocationQuery(QStringView query, const QStringList &first,
                                                const QStringList &second, const QStringList &third,
                                                const QStringList &fourth)
{
    const QString wanted = lowerTrimmed(query);
    if (wanted.isEmpty())
        return false;
    const auto isKnownIn = [&wanted](const QStringList &list) {
        return std::any_of(list.begin(), list.end(),
                           [&wanted](const QString &name) { return lowerTrimmed(name) == wanted; });
    };
    return !isKnownIn(first) && !isKnownIn(second) && !isKnownIn(third) && !isKnownIn(fourth);
}
