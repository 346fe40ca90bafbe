#pragma once

#include "core/places/place_pick_lists.h"
#include "planner_batch_stop_draft.h"

#include <QDateTime>
#include <QList>
#include <QString>

class GateLoader;

// The rows of the batch stops dialog: what the planner typed in each (a place, its kind, an
// optional time), and the drafts the dialog hands back. A name picked from the suggestions is the
// place the firms and pins say it is, a firm's name the firm at its place; where several firms
// share the place picked, the firm is asked. There is always at least one row.
class PlannerBatchStopsModel
{
public:
    struct Row
    {
        QString text{};
        LocationType type = LocationType::terminal;
        std::optional<QDateTime> scheduledAt{};
        // The known place a pick stood for; typing anew forgets it.
        QString locationId{};
    };
    // The dates a time may be picked from: from the day a day ago to the day a year ahead, each
    // whole.
    struct PickableDates
    {
        QDateTime first;
        QDateTime initial;
        QDateTime last;
    };

    // offered: the names, firms and pins the rows' suggestions come from.
    explicit PlannerBatchStopsModel(const GateLoader &places, PlacePickLists offered = {});

    [[nodiscard]] const PlacePickLists &offered() const { return m_offered; }

    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    void addRow();
    // Only while more than one row is left.
    void removeRow(qsizetype index);
    [[nodiscard]] bool canRemoveRows() const { return m_rows.size() > 1; }
    void setText(qsizetype index, const QString &text);
    // The firms to choose from for a name picked in a row; empty when nothing is to be asked.
    [[nodiscard]] QList<LocationFirm> firmChoiceFor(const QString &name) const;
    // A name picked in the row, with the firm chosen for it: the row stands for that place.
    void pickPlace(qsizetype index, const QString &name, const std::optional<LocationFirm> &firm);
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
    PlacePickLists m_offered;
    QList<Row> m_rows{Row{}};
};
