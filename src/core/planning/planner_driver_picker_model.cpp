/*
 * Offers a searchable list of drivers around one selected phone and stores the latest pick in the
 * preferences under a key of its own for each company. The owner connects before calling start(),
 * which may emit picked() at once. pick() and clear() report through picked(), while
 * setSelectedPhone() takes the owner's value and emits only changed(), so the value is not sent
 * back to him. sortedFiltered() builds the list anew from the selection, the remembered phone and
 * the search text.
 */
#include "planner_driver_picker_model.h"

#include "core/models/common/input_normalizer.h"
#include "core/platform/preference_store.h"

#include <algorithm>

using namespace Qt::StringLiterals;

PlannerDriverPickerModel::PlannerDriverPickerModel(QString companyId,
                                                   const QList<QMap<QString, QString>> &drivers,
                                                   QString selectedPhone,
                                                   PreferenceStore &preferences, QObject *parent)
    : QObject(parent)
    , m_companyId(std::move(companyId))
    , m_selectedPhone(std::move(selectedPhone))
    , m_preferences(preferences)
{
    // Phones are cleaned once here and compared exactly afterwards, so a phone given from outside
    // must already be in the cleaned form to match.
    m_drivers.reserve(drivers.size());
    for (const QMap<QString, QString> &user : drivers)
        m_drivers.append(
            {InputNormalizer::cleanPhone(user.value(u"phone"_s)), user.value(u"name"_s).trimmed()});
}

QString PlannerDriverPickerModel::preferenceKey(const QString &companyId)
{
    return u"planner_last_driver_"_s + companyId;
}

void PlannerDriverPickerModel::start()
{
    m_remembered = m_preferences.string(preferenceKey(m_companyId)).value_or(QString());
    // A remembered driver who is no longer in the list is not picked; the selection then stays
    // empty.
    const bool rememberedListed
        = std::ranges::find(m_drivers, m_remembered, &Driver::phone) != m_drivers.end();
    if (m_selectedPhone.isEmpty() && !m_remembered.isEmpty() && rememberedListed) {
        m_selectedPhone = m_remembered;
        Q_EMIT picked(m_remembered);
    }
    Q_EMIT changed();
}

QString PlannerDriverPickerModel::labelFor(const QString &phone) const
{
    if (phone.isEmpty())
        return {};
    const auto found = std::ranges::find(m_drivers, phone, &Driver::phone);
    if (found != m_drivers.end() && !found->name.isEmpty())
        return found->name + u" · +"_s + phone;
    return u"+"_s + phone;
}

QList<PlannerDriverPickerModel::Driver> PlannerDriverPickerModel::sortedFiltered() const
{
    const QString pinned = m_selectedPhone.isEmpty() ? m_remembered : m_selectedPhone;
    QList<Driver> sorted = m_drivers;
    // The phone breaks ties between names equal but for case, which keeps the order the same from
    // call to call; this sort is not stable by itself.
    std::ranges::sort(sorted, [&pinned](const Driver &a, const Driver &b) {
        const bool aPinned = !pinned.isEmpty() && a.phone == pinned;
        const bool bPinned = !pinned.isEmpty() && b.phone == pinned;
        if (aPinned != bPinned)
            return aPinned;
        const QString aName = a.name.toLower();
        const QString bName = b.name.toLower();
        return aName != bName ? aName < bName : a.phone < b.phone;
    });
    const QString query = m_searchText.trimmed().toLower();
    if (query.isEmpty())
        return sorted;
    sorted.removeIf([&query](const Driver &driver) {
        // Phones are kept without the plus, so a search such as "+38" matches only through the
        // last test.
        return !driver.name.toLower().contains(query) && !driver.phone.contains(query)
            && !QString(u"+"_s + driver.phone).contains(query);
    });
    return sorted;
}

void PlannerDriverPickerModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT changed();
}

void PlannerDriverPickerModel::setSelectedPhone(const QString &phone)
{
    if (phone == m_selectedPhone)
        return;
    m_selectedPhone = phone;
    Q_EMIT changed();
}

void PlannerDriverPickerModel::pick(const QString &phone)
{
    m_preferences.setString(preferenceKey(m_companyId), phone);
    // All fields are set before the signals, so a slot that reads the model sees the finished
    // pick.
    m_remembered = phone;
    m_selectedPhone = phone;
    m_searchText.clear();
    Q_EMIT picked(phone);
    Q_EMIT changed();
}

void PlannerDriverPickerModel::clear()
{
    // m_remembered stays, so that driver moves to the top of the list again.
    m_selectedPhone.clear();
    m_searchText.clear();
    Q_EMIT picked(QString());
    Q_EMIT changed();
}
