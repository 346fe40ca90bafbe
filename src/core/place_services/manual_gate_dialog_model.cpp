/*
 * Works out what the manual gate dialog shows and answers from its arguments, the current query
 * and the chosen kind. The getters keep nothing between calls, so the view has to read them again
 * after the query or the kind changes. A tapped or typed name goes first to pick, which cleans it
 * and finds either its firm or the firms to choose from. The caller settles the firm and hands
 * both to result, which resolves the place and its type. Both steps build their lists from the
 * same arguments, so they judge a name by the same firms and pins.
 */
#include "manual_gate_dialog_model.h"

#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/location_firms_helper.h"
#include "core/places/location_name_filter.h"
#include "core/places/terminal_suggestions_service.h"

using namespace Qt::StringLiterals;

ManualGateDialogModel::ManualGateDialogModel(Services services, Arguments arguments)
    : m_services(services)
    , m_arguments(std::move(arguments))
{
}

void ManualGateDialogModel::setQuery(const QString &query)
{
    m_query = query;
    // Spaces alone do not count as typing. The flag is set here and nowhere cleared, so emptying
    // the field later keeps the confirmation on offer.
    if (isTyping())
        m_typedOnce = true;
}

bool ManualGateDialogModel::isCreatingUnknown() const
{
    // Both the service's names and the given ones are passed, unlike in names(), where given names
    // replace the service's. A name found only in the service can therefore still count as known.
    return LocationNameFilter::isUnknownLocationQuery(
        m_query, m_services.suggestions.knownDbNames(), firmNames(), m_arguments.knownNames,
        m_arguments.recentNames);
}

QString ManualGateDialogModel::title() const
{
    switch (m_arguments.mode) {
    case Mode::destination:
        return S::u(u"🎯 Куди прямуємо?"_s);
    case Mode::in:
        return S::u(u"📥 ПРИБУВ — оберіть локацію"_s);
    case Mode::out:
        break;
    }
    return S::u(u"📤 ВІДБУВ — оберіть локацію"_s);
}

std::optional<QString> ManualGateDialogModel::firmsNote() const
{
    // With fewer than two firms there is nothing to choose between, so the note would only take up
    // space.
    if (isCompact() || m_arguments.mode != Mode::destination || m_arguments.firms.size() < 2)
        return std::nullopt;
    return S::u(u"Кілька фірм на одній локації — оберіть фірму або місце; якщо кілька на адресі, "
                "запитаємо яку."_s);
}

std::optional<QString> ManualGateDialogModel::routeButtonText() const
{
    const std::optional<QString> preferred = routeName();
    if (isCompact() || m_arguments.mode != Mode::in || !preferred)
        return std::nullopt;
    return S::fmt(u"s_tse_preferred_z_marshrutu_2a7b0df6"_s, {{u"preferred"_s, *preferred}},
                  u"✅ Це «{preferred}» (з маршруту)"_s);
}

std::optional<QString> ManualGateDialogModel::mapButtonText() const
{
    // Both hints are compared in their cleaned form, so the map's name gets no button of its own
    // when it equals the route's. A missing route name never equals a present hint.
    const std::optional<QString> hint = mapName();
    if (isCompact() || !hint || hint == routeName())
        return std::nullopt;
    return S::fmt(u"s_za_kartoya_hint_68f68cec"_s, {{u"hint"_s, *hint}}, u"📍 За картою: {hint}"_s);
}

std::optional<QString> ManualGateDialogModel::gpsAddress() const
{
    if (isCompact() || m_arguments.gpsAddress.isEmpty())
        return std::nullopt;
    return m_arguments.gpsAddress;
}

std::optional<QString> ManualGateDialogModel::routeName() const
{
    return LocationNameFilter::rejectGenericDepot(m_arguments.routeHint);
}

std::optional<QString> ManualGateDialogModel::mapName() const
{
    return LocationNameFilter::rejectGenericDepot(m_arguments.mapHint);
}

QString ManualGateDialogModel::searchHint() const
{
    return m_arguments.mode == Mode::destination ? S::u(u"Пошук у базі (ELC, Nippon…)"_s)
                                                 : S::u(u"Пошук або нова назва"_s);
}

QString ManualGateDialogModel::searchHelp() const
{
    return isTyping() ? S::u(u"Підказки з глобальної бази терміналів"_s)
                      : S::u(u"Порожньо = нещодавні; друкуйте = база"_s);
}

QStringList ManualGateDialogModel::names() const
{
    const QStringList firms = firmNames();
    // The service's names only stand in when none were given, but the firms are added in either
    // case, so that a firm can be found by typing its name.
    const QStringList base
        = (m_arguments.knownNames.isEmpty() ? m_services.suggestions.knownDbNames()
                                            : m_arguments.knownNames)
        + firms;
    const QStringList found
        = TerminalSuggestionsService::suggestionsForQuery(base, m_arguments.recentNames, m_query);
    // While typing, only the matches count: the route's and the map's names would otherwise head
    // the list whatever was typed.
    if (isTyping())
        return found;
    QStringList offered;
    for (const std::optional<QString> &hint : {routeName(), mapName()}) {
        if (hint)
            offered.append(*hint);
    }
    // The likeliest names come first because shownNames() cuts from the end. With both hints and
    // eight firms, ten of the twelve rows are taken, which leaves two for the suggestions when no
    // name is dropped. A shorter firm list is simply taken whole.
    return LocationNameFilter::dedupeAndFilter(offered + firms.mid(0, headerFirmNames) + found);
}

QStringList ManualGateDialogModel::shownNames() const
{
    // The cut comes after names() has removed duplicates, so on an untyped list a repeated name
    // does not use up a row.
    return names().mid(0, isTyping() ? shownWhileTyping : shownOtherwise);
}

QString ManualGateDialogModel::listCaption() const
{
    if (isTyping())
        return S::u(u"З бази (за вашим текстом):"_s);
    if (m_arguments.mode == Mode::destination)
        return S::u(u"Оберіть наступну точку (один дотик):"_s);
    return S::u(u"Натисніть один раз — без друку:"_s);
}

QString ManualGateDialogModel::emptyListText() const
{
    if (isTyping())
        return S::u(u"Нічого не знайдено — можна зберегти нову назву нижче"_s);
    return S::u(u"База локацій порожня на цьому пристрої — наберіть назву (напр. RWG) або додайте "
                "точку на карті ПК"_s);
}

std::optional<ManualGateDialogModel::Pick> ManualGateDialogModel::pick(const QString &text) const
{
    // The same rule that cleans the two hints, so a name offered by a button and the same name
    // typed by hand end up alike.
    const std::optional<QString> name = LocationNameFilter::rejectGenericDepot(text);
    if (!name)
        return std::nullopt;
    const PlacePickLists lists = placeLists();
    return Pick{.name = *name,
                .firm = LocationFirmsHelper::firmByName(*name, lists.firms),
                .firmChoice = lists.firmChoiceFor(*name, m_services.places)};
}

LocationPickResult ManualGateDialogModel::result(const Pick &pick,
                                                 const std::optional<LocationFirm> &firm) const
{
    // The place is looked up by the cleaned name together with the firm, so the same pick can lead
    // to another place when another firm was chosen.
    const PlacePickLists::Place place = placeLists().placeOf(pick.name, firm, m_services.places);
    // A known place keeps the type its profile has: the chips, which only a new name shows,
    // would otherwise give every known place the chips' default.
    if (const std::optional<QString> stored
        = m_services.places.locationProfileType(place.locationId)) {
        const LocationType type = LocationTypes::fromCode(*stored);
        // Everything after the first colon is the free text: "a:b:c" gives "b:c", and a text
        // without a colon gives an empty string.
        const QString custom = stored->section(u':', 1).trimmed();
        return {.name = place.name,
                .type = type,
                .customTypeText = type == LocationType::other ? custom : QString(),
                .locationId = place.locationId};
    }
    // The free text stays in the model when the driver switches to another chip, so it is left out
    // here unless the kind is still `other`.
    return {.name = place.name,
            .type = m_type,
            .customTypeText = m_type == LocationType::other ? m_customTypeText : QString(),
            .locationId = place.locationId};
}

PlacePickLists ManualGateDialogModel::placeLists() const
{
    return {.firms = m_arguments.firms, .gates = m_arguments.gates};
}

QStringList ManualGateDialogModel::firmNames() const
{
    return placeLists().firmNames();
}
