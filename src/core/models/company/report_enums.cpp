/*
 * Maps the report enumerations to the texts people see and, for the detail level and the delivery
 * mode, to the names kept in storage. Display texts can be reworded without touching saved data,
 * while a changed stored name makes existing data fall back to a default. Reading a stored name
 * goes through the same function that writes it, so the two directions agree for the values listed
 * in the loops. The switches have no default branch, which lets a compiler warn when a new
 * enumerator is not handled.
 */
#include "report_enums.h"

using namespace Qt::StringLiterals;

namespace ReportEnums {

// The overloads are told apart by the enum type alone. The empty text after the switch is reached
// only by a value outside the enumerators, such as one cast from a number.
QString label(ReportEventId event)
{
    switch (event) {
    case ReportEventId::shiftStart:
        return u"Початок зміни"_s;
    case ReportEventId::shiftEnd:
        return u"Кінець зміни"_s;
    case ReportEventId::truckTake:
        return u"Взяв трак"_s;
    case ReportEventId::truckDrop:
        return u"Віддав трак"_s;
    case ReportEventId::chassisCouple:
        return u"Підчепив шасі"_s;
    case ReportEventId::chassisUncouple:
        return u"Віддав шасі"_s;
    case ReportEventId::containerTake:
        return u"Взяв контейнер"_s;
    case ReportEventId::containerDrop:
        return u"Віддав контейнер"_s;
    case ReportEventId::gateIn:
        return u"Прибув"_s;
    case ReportEventId::gateOut:
        return u"Відбув"_s;
    case ReportEventId::queue:
        return u"Став у черзі"_s;
    case ReportEventId::terminalDwell:
        // The 60 minutes are fixed wording here and do not follow any setting.
        return u"Простій >60 хв на терміналі"_s;
    case ReportEventId::dailySummary:
        return u"Денний загальний звіт"_s;
    case ReportEventId::tripEnd:
        return u"Завершення рейсу"_s;
    }
    return {};
}

QString label(ReportRecipientId recipient)
{
    switch (recipient) {
    case ReportRecipientId::owner:
        return u"Власник"_s;
    case ReportRecipientId::planner:
        return u"Планер"_s;
    case ReportRecipientId::whatsappGroup:
        return u"Група WhatsApp"_s;
    case ReportRecipientId::custom:
        return u"Інший номер/email"_s;
    }
    return {};
}

QString label(ReportChannelId channel)
{
    switch (channel) {
    case ReportChannelId::internalChat:
        return u"💬 Чат Trabbet"_s;
    case ReportChannelId::whatsapp:
        return u"📱 WhatsApp"_s;
    case ReportChannelId::email:
        return u"✉️ Email"_s;
    }
    return {};
}

QString label(ReportFrequency frequency)
{
    switch (frequency) {
    case ReportFrequency::immediately:
        return u"Відразу"_s;
    case ReportFrequency::endOfTrip:
        return u"В кінці рейсу"_s;
    case ReportFrequency::endOfShift:
        return u"В кінці зміни"_s;
    case ReportFrequency::endOfDay:
        return u"В кінці дня"_s;
    }
    return {};
}

// Each language is named in that language, not in Ukrainian. The route summary does not use these
// names; it shows the upper-case enumerator name, such as "PL".
QString label(ReportMessageLang language)
{
    switch (language) {
    case ReportMessageLang::uk:
        return u"Українська"_s;
    case ReportMessageLang::en:
        return u"English"_s;
    case ReportMessageLang::pl:
        return u"Polski"_s;
    case ReportMessageLang::nl:
        return u"Nederlands"_s;
    }
    return {};
}

QString label(ReportDetailLevel level)
{
    switch (level) {
    case ReportDetailLevel::brief:
        return u"Короткий"_s;
    case ReportDetailLevel::medium:
        return u"Середній"_s;
    case ReportDetailLevel::full:
        return u"Повний"_s;
    }
    return {};
}

QString label(ReportDeliveryFormat format)
{
    switch (format) {
    case ReportDeliveryFormat::text:
        return u"Текст у повідомленні"_s;
    case ReportDeliveryFormat::pdf:
        return u"PDF-файл"_s;
    case ReportDeliveryFormat::table:
        return u"Таблиця (CSV)"_s;
    case ReportDeliveryFormat::all:
        return u"Текст + PDF + таблиця"_s;
    }
    return {};
}

// ReportDetailLevel is not registered with Q_ENUM_NS, so Qt's meta-object system has no names for
// it and this function supplies them. The stored name of brief is "short", so the enumerator name
// must not be written in its place.
QString storedName(ReportDetailLevel level)
{
    switch (level) {
    case ReportDetailLevel::brief:
        return u"short"_s;
    case ReportDetailLevel::medium:
        return u"medium"_s;
    case ReportDetailLevel::full:
        return u"full"_s;
    }
    return {};
}

// The match is exact and case-sensitive: "short" gives brief, while "brief" and "Short" give
// nullopt, which a route then reads as medium.
std::optional<ReportDetailLevel> detailLevelFromName(QStringView name)
{
    // A new level must be added to this list as well as to storedName. Otherwise it would be saved
    // under its name but not recognized on reading.
    for (const ReportDetailLevel level :
         {ReportDetailLevel::brief, ReportDetailLevel::medium, ReportDetailLevel::full}) {
        if (name == storedName(level))
            return level;
    }
    return std::nullopt;
}

} // namespace ReportEnums

namespace ReportDeliveryModes {

namespace {
// The modes fromId can recognize by their id. One left out here would be written by id() and read
// back as internal.
constexpr ReportDeliveryMode allModes[]
    = {ReportDeliveryMode::internal, ReportDeliveryMode::mirror, ReportDeliveryMode::externalOnly};
}

// These ids must stay in lower case and without outer spaces, because fromId normalizes the stored
// text that way before comparing.
QString id(ReportDeliveryMode mode)
{
    switch (mode) {
    case ReportDeliveryMode::internal:
        return u"internal"_s;
    case ReportDeliveryMode::mirror:
        return u"mirror"_s;
    case ReportDeliveryMode::externalOnly:
        return u"external_only"_s;
    }
    return {};
}

// The parameter is not called id as in the header, since that name would hide the function id()
// used in the loop.
ReportDeliveryMode fromId(const std::optional<QString> &stored)
{
    // A missing value becomes an empty text, which matches no id and ends as internal. " Mirror "
    // becomes "mirror" and matches.
    const QString wanted = stored.value_or(QString()).trimmed().toLower();
    for (const ReportDeliveryMode mode : allModes) {
        if (wanted == id(mode))
            return mode;
    }
    // "external" is only an accepted spelling: id() writes the same mode as "external_only", so
    // saving again replaces the short form.
    return wanted == u"external" ? ReportDeliveryMode::externalOnly : ReportDeliveryMode::internal;
}

// A compact label with icons; description() gives the longer wording for the same modes.
QString shortLabel(ReportDeliveryMode mode)
{
    switch (mode) {
    case ReportDeliveryMode::internal:
        return u"📱 Trabbet"_s;
    case ReportDeliveryMode::mirror:
        return u"📱+💬 Дубль"_s;
    case ReportDeliveryMode::externalOnly:
        return u"💬 Зовнішній"_s;
    }
    return {};
}

QString description(ReportDeliveryMode mode)
{
    switch (mode) {
    case ReportDeliveryMode::internal:
        return u"Лише внутрішній чат"_s;
    case ReportDeliveryMode::mirror:
        return u"Чат Trabbet + WhatsApp/email"_s;
    case ReportDeliveryMode::externalOnly:
        return u"Лише WhatsApp/email (старий режим)"_s;
    }
    return {};
}

} // namespace ReportDeliveryModes
