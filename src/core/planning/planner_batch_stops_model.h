#pragma once

#include "planner_batch_stop_draft.h"

#include <QDateTime>
#include <QList>
#include <QString>

class GateLoader;

// The rows of the batch stops dialog: what the planner typed in each (a place, its kind, an
// optional time), and the drafts the dialog hands back. There is always at least one row.
class PlannerBatchStopsModel
{
public:
    struct Row
    {
        QString text{};
        LocationType type = LocationType::terminal;
        std::optional<QDateTime> scheduledAt{};
    };
    // The dates a time may be picked from: from the day a day ago to the day a year ahead, each
    // whole.
    struct PickableDates
    {
        QDateTime first;
        QDateTime initial;
        QDateTime last;
    };

    explicit PlannerBatchStopsModel(const GateLoader &places);

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    void addRow();
    // Only while more than one row is left.
    void removeRow(qsizetype index);
    [[nodiscard]] bool canRemoveRows() const { return m_rows.size() > 1; }
    void setText(qsizetype index, const QString &text);
    void setType(qsizetype index, LocationType type);
    // The time of the row, seconds cut; none clears it.
    void setTime(qsizetype index, const std::optional<QDateTime> &time);
    [[nodiscard]] PickableDates pickableDates(qsizetype index, const QDateTime &now) const;

    // The drafts of the rows whose text names a place, in row order.
    [[nodiscard]] QList<PlannerBatchStopDraft> validDrafts() const;
    // "Зберегти 3 точки"
    [[nodiscard]] QString saveLabel() const;
    // The word for stops after a count: "точку", "точки" or "точок".
    [[nodiscard]] static QString stopWord(qsizetype count);
    // "05.03 07:40", as every time of the dialog is shown.
    [[nodiscard]] static QString timeText(const QDateTime &time);

private:
    const GateLoader &m_places;
    QList<Row> m_rows{Row{}};
};
