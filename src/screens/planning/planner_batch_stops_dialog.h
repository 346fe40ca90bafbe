#pragma once

#include "core/planning/planner_batch_stops_model.h"
#include "core/platform/launched_task.h"

#include <QDialog>
#include <QList>

#include <optional>

class Clock;
class QPushButton;
class QVBoxLayout;

// Several planned stops typed at once, each with its kind and an optional time for the driver:
// the dialog hands back the drafts of the rows that name a place and writes nothing itself. A
// name picked where several firms share the place asks which firm is meant. Tapping outside does
// not close it.
class PlannerBatchStopsDialog final : public QDialog
{
    Q_OBJECT

public:
    // offered: the names the rows suggest, and the firms and pins that tell their places.
    PlannerBatchStopsDialog(const GateLoader &places, PlacePickLists offered, Clock &clock,
                            QWidget *parent = nullptr);

    // The drafts saved; none when cancelled.
    [[nodiscard]] std::optional<QList<PlannerBatchStopDraft>> answer() const { return m_answer; }
    [[nodiscard]] const PlannerBatchStopsModel &model() const { return m_model; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    [[nodiscard]] QPushButton *addRowButton() const { return m_addRow; }
    // The row blocks, in order.
    [[nodiscard]] QList<QWidget *> rowWidgets() const;

    // Asks the row's time, within the dates it may take; a cancelled picker leaves the row.
    void pickTime(qsizetype index);

private:
    void rebuildRows();
    [[nodiscard]] QWidget *rowWidget(qsizetype index);
    void showSaveCount();
    LaunchedTask askTime(qsizetype index);
    LaunchedTask pickPlace(qsizetype index, QString name);

    PlannerBatchStopsModel m_model;
    Clock &m_clock;
    QVBoxLayout *m_rows;
    QPushButton *m_addRow;
    QPushButton *m_save;
    std::optional<QList<PlannerBatchStopDraft>> m_answer;
};
