#include "planner_batch_stops_model.h"

#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"

using namespace Qt::StringLiterals;

PlannerBatchStopsModel::PlannerBatchStopsModel(const GateLoader &places)
    : m_places(places)
{
}

void PlannerBatchStopsModel::addRow()
{
    m_rows.append(Row{});
}

void PlannerBatchStopsModel::removeRow(qsizetype index)
{
    if (canRemoveRows() && index >= 0 && index < m_rows.size())
        m_rows.removeAt(index);
}

void PlannerBatchStopsModel::setText(qsizetype index, const QString &text)
{
    m_rows[index].text = text;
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
        if (!name.isEmpty())
            drafts.append({.name = name, .type = row.type, .scheduledAt = row.scheduledAt});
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
