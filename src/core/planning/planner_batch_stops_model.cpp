/*
 * Keeps the rows being typed and turns them into drafts to save. The setters write into a row by
 * its index; names are judged only in validDrafts(), which cleans each through the gate loader and
 * drops rows that come out empty. A row's locationId comes from pickPlace() and lasts only while
 * the text stays as picked. saveLabel() counts those same drafts, so its number agrees with what
 * is handed back.
 */
#include "planner_batch_stops_model.h"

#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"

using namespace Qt::StringLiterals;

PlannerBatchStopsModel::PlannerBatchStopsModel(const GateLoader &places, PlacePickLists offered)
    : m_places(places)
    , m_offered(std::move(offered))
{
}

void PlannerBatchStopsModel::addRow()
{
    m_rows.append(Row{});
}

void PlannerBatchStopsModel::removeRow(qsizetype index)
{
    // The last row stays, so rows() is never empty; an index out of range is ignored.
    if (canRemoveRows() && index >= 0 && index < m_rows.size())
        m_rows.removeAt(index);
}

void PlannerBatchStopsModel::setText(qsizetype index, const QString &text)
{
    Row &row = m_rows[index];
    // Setting the same text again, as a field echoing a pick would, keeps the picked id; one
    // changed character drops it.
    if (text != row.text)
        row.locationId.clear();
    row.text = text;
}

QList<LocationFirm> PlannerBatchStopsModel::firmChoiceFor(const QString &name) const
{
    return m_offered.firmChoiceFor(m_places.displayLocationName(name.trimmed()), m_places);
}

void PlannerBatchStopsModel::pickPlace(qsizetype index, const QString &name,
                                       const std::optional<LocationFirm> &firm)
{
    const QString shown = m_places.displayLocationName(name.trimmed());
    if (index < 0 || index >= m_rows.size() || shown.isEmpty())
        return;
    const PlacePickLists::Place place = m_offered.placeOf(shown, firm, m_places);
    // Written directly, since setText() would clear an id along with the text it replaces.
    m_rows[index].text = place.name;
    m_rows[index].locationId = place.locationId;
}

void PlannerBatchStopsModel::setType(qsizetype index, LocationType type)
{
    m_rows[index].type = type;
}

void PlannerBatchStopsModel::setTime(qsizetype index, const std::optional<QDateTime> &time)
{
    if (!time) {
        m_rows[index].scheduledAt.reset();
        return;
    }
    const QTime clock = time->time();
    // Rebuilt from hour and minute alone: 07:40:35 becomes 07:40:00, in local time.
    m_rows[index].scheduledAt = QDateTime(time->date(), QTime(clock.hour(), clock.minute()));
}

PlannerBatchStopsModel::PickableDates
PlannerBatchStopsModel::pickableDates(qsizetype index, const QDateTime &now) const
{
    // The limits name days: any time of the first and of the last day may be picked.
    return {.first = now.addSecs(-86400).date().startOfDay(),
            .initial = m_rows.at(index).scheduledAt.value_or(now),
            .last = QDateTime(now.addSecs(31536000).date(), QTime(23, 59))};
}

QList<PlannerBatchStopDraft> PlannerBatchStopsModel::validDrafts() const
{
    QList<PlannerBatchStopDraft> drafts;
    for (const Row &row : m_rows) {
        const QString name = m_places.displayLocationName(row.text.trimmed());
        if (name.isEmpty())
            continue;
        // A picked id wins; a name that was only typed is looked up with no firm chosen.
        const QString locationId = row.locationId.isEmpty()
            ? m_offered.placeOf(name, std::nullopt, m_places).locationId
            : row.locationId;
        drafts.append({.name = name,
                       .type = row.type,
                       .scheduledAt = row.scheduledAt,
                       .locationId = locationId});
    }
    return drafts;
}

QString PlannerBatchStopsModel::saveLabel() const
{
    const qsizetype count = validDrafts().size();
    return u"Зберегти "_s + QString::number(count) + u' ' + stopWord(count);
}

QString PlannerBatchStopsModel::stopWord(qsizetype count)
{
    return S::plural(u"batch_stops_word"_s, count, {u"точку"_s, u"точки"_s, u"точок"_s});
}

QString PlannerBatchStopsModel::timeText(const QDateTime &time)
{
    return PlannedStopUtils::formatTime(time);
}
