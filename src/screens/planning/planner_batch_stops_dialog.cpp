/*
 * Lets a planner fill in several stops and save them together. The model holds the rows, and the
 * widgets are a view of it that is thrown away and rebuilt when a row is added or removed, its
 * time changes or a picked place changes its text. Typing only updates the model and the save
 * button. Choosing a place or a time runs as a coroutine that waits for a second dialog and then
 * writes to the model. Saving copies the valid drafts into the answer and closes the dialog.
 */
#include "planner_batch_stops_dialog.h"

#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "location_type_combo.h"
#include "screens/driver_widgets/firm_chooser_dialog.h"
#include "screens/places/awaited_dialog.h"
#include "screens/places/location_name_typeahead_field.h"
#include "screens/theme/app_theme.h"
#include "screens/theme/keyboard_safe.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The date and time of one row, within the dates it may take.
class BatchStopTimeDialog final : public QDialog
{
public:
    BatchStopTimeDialog(const PlannerBatchStopsModel::PickableDates &dates, QWidget *parent)
        : QDialog(parent)
        , m_edit(new QDateTimeEdit(dates.initial, this))
    {
        setObjectName(u"batchStopTimeDialog"_s);
        m_edit->setObjectName(u"batchStopTime"_s);
        m_edit->setDisplayFormat(u"dd.MM.yyyy HH:mm"_s);
        m_edit->setCalendarPopup(true);
        // The range also pulls the initial value inside it, so the answer can't lie outside the
        // dates offered.
        m_edit->setDateTimeRange(dates.first, dates.last);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            // Stored before accept(), whose signals may wake the code that waits for the answer.
            // On cancel the answer stays empty.
            m_answer = m_edit->dateTime();
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *column = new QVBoxLayout(this);
        column->addWidget(m_edit);
        column->addWidget(buttons);
    }

    [[nodiscard]] std::optional<QDateTime> answer() const { return m_answer; }

private:
    QDateTimeEdit *m_edit;
    std::optional<QDateTime> m_answer;
};

} // namespace

PlannerBatchStopsDialog::PlannerBatchStopsDialog(const GateLoader &places, PlacePickLists offered,
                                                 Clock &clock, QWidget *parent)
    : QDialog(parent)
    , m_model(places, std::move(offered))
    , m_clock(clock)
    , m_rows(new QVBoxLayout)
    , m_addRow(new QPushButton(S::u(u"Ще одна точка"_s), this))
    , m_save(new QPushButton(this))
{
    setObjectName(u"plannerBatchStopsDialog"_s);
    setWindowTitle(S::u(u"Кілька точок маршруту"_s));
    // Room for a row's whole list of suggestions under its field.
    setMinimumSize(560, 600);
    auto *content = new QVBoxLayout;
    auto *hint
        = new QLabel(u"Додайте скільки завгодно точок. Час — необов'язково (підказка водію)."_s);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #9E9E9E;"_s);
    content->addWidget(hint);
    content->addLayout(m_rows);
    m_addRow->setObjectName(u"addBatchRow"_s);
    m_addRow->setStyleSheet(u"color: #FFC107; border: 1px solid #FFC107; padding: 6px;"_s);
    content->addWidget(m_addRow);
    content->addStretch();

    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"cancelBatch"_s);
    m_save->setObjectName(u"saveBatch"_s);
    m_save->setStyleSheet(u"background: #43A047; color: white; padding: 6px 12px;"_s);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(m_save);

    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    outer->addWidget(title);
    outer->addWidget(KeyboardSafe::scroll(content, QMargins(), this), 1);
    outer->addLayout(actions);

    connect(m_addRow, &QPushButton::clicked, this, [this] {
        // The model changes first, because the rebuild reads its rows from there.
        m_model.addRow();
        rebuildRows();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Takes only the rows the model counts as valid; the others are left out without a
        // message.
        m_answer = m_model.validDrafts();
        accept();
    });
    // Draws the rows the model starts with and gives the save button its first text and state.
    rebuildRows();
}

QList<QWidget *> PlannerBatchStopsDialog::rowWidgets() const
{
    QList<QWidget *> widgets;
    // The layout holds row widgets and nothing else, no spacers or nested layouts, so widget() is
    // never null here; rebuildRows relies on this too.
    for (int i = 0; i < m_rows->count(); ++i)
        widgets.append(m_rows->itemAt(i)->widget());
    return widgets;
}

void PlannerBatchStopsDialog::pickTime(qsizetype index)
{
    launch(askTime(index));
}

// Must follow each change in the number of rows: the handlers keep their row's index, and only new
// widgets get new ones. After the second of three rows is removed, the third is rebuilt with index
// 1 and the number "2.".
void PlannerBatchStopsDialog::rebuildRows()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // The rebuild may be running inside a click on a button of this very row, so the widget is
        // deleted later, from the event loop; deleting it at once would destroy the sender in the
        // middle of its signal. The layout item has no such tie, and takeAt has passed its
        // ownership to this loop.
        item->widget()->deleteLater();
        delete item;
    }
    for (qsizetype i = 0; i < m_model.rows().size(); ++i)
        m_rows->addWidget(rowWidget(i));
    showSaveCount();
}

// Builds one row from the model's present state. The handlers capture the index by value and not
// the row reference, which could dangle once the model's list changes.
QWidget *PlannerBatchStopsDialog::rowWidget(qsizetype index)
{
    const PlannerBatchStopsModel::Row &row = m_model.rows().at(index);
    auto *block = new QWidget(this);
    block->setObjectName(u"batchRow"_s);
    auto *number = new QLabel(QString::number(index + 1) + u'.', block);
    number->setStyleSheet(u"color: #FFC107; font-weight: bold;"_s);

    auto *name = new LocationNameTypeaheadField(
        {.label = S::u(u"Локація"_s), .showHelper = index == 0}, block);
    name->setNameLists(m_model.offered().visitedNames, m_model.offered().knownNames);
    // Set before the changed signal is connected, so filling the field can't be taken for typing
    // and written back to the model.
    name->setText(row.text);
    connect(name, &LocationNameTypeaheadField::changed, this, [this, index](const QString &text) {
        // No rebuild here: it would replace the field under the user's cursor at each keystroke.
        m_model.setText(index, text);
        showSaveCount();
    });
    connect(name, &LocationNameTypeaheadField::picked, this,
            [this, index](const QString &picked) { launch(pickPlace(index, picked)); });
    auto *type = new LocationTypeCombo(row.type, block);
    connect(type, &LocationTypeCombo::typeChosen, this,
            [this, index](LocationType chosen) { m_model.setType(index, chosen); });

    auto *clock = new QToolButton(block);
    clock->setObjectName(u"pickTime"_s);
    clock->setText(u"🕒"_s);
    // A set time shows twice: in the tooltip and amber clock, and in the clear button beside it,
    // which exists only while there is a time to clear.
    clock->setToolTip(row.scheduledAt ? PlannerBatchStopsModel::timeText(*row.scheduledAt)
                                      : u"Час (необов'язково)"_s);
    clock->setStyleSheet(row.scheduledAt ? u"color: #FFC107;"_s : u"color: #9E9E9E;"_s);
    connect(clock, &QToolButton::clicked, this, [this, index] { pickTime(index); });
    auto *timeLine = new QHBoxLayout;
    timeLine->addWidget(clock);
    if (row.scheduledAt) {
        auto *clear = new QPushButton(
            u"⏱ "_s + PlannerBatchStopsModel::timeText(*row.scheduledAt) + u" — прибрати"_s, block);
        clear->setObjectName(u"clearTime"_s);
        clear->setFlat(true);
        connect(clear, &QPushButton::clicked, this, [this, index] {
            // An empty optional removes the time; the rebuild then takes this button away and
            // greys the clock.
            m_model.setTime(index, std::nullopt);
            rebuildRows();
        });
        timeLine->addWidget(clear);
    }
    timeLine->addStretch();

    auto *fields = new QVBoxLayout;
    fields->addWidget(name);
    fields->addWidget(type);
    fields->addLayout(timeLine);
    auto *line = new QHBoxLayout(block);
    line->setContentsMargins(0, 4, 0, 4);
    line->addWidget(number, 0, Qt::AlignTop);
    line->addLayout(fields, 1);
    // Asked anew at each rebuild, so the remove buttons come and go on all rows together as the
    // count changes.
    if (m_model.canRemoveRows()) {
        auto *remove = new QToolButton(block);
        remove->setObjectName(u"removeRow"_s);
        remove->setText(u"✕"_s);
        remove->setStyleSheet(u"color: %1;"_s.arg(AppTheme::cssColor(AppTheme::Colors::error)));
        remove->setToolTip(S::u(u"Прибрати рядок"_s));
        connect(remove, &QToolButton::clicked, this, [this, index] {
            m_model.removeRow(index);
            rebuildRows();
        });
        line->addWidget(remove, 0, Qt::AlignTop);
    }
    return block;
}

void PlannerBatchStopsDialog::showSaveCount()
{
    // The label and the enabled state both come from the model. With no valid row the button is
    // off, so the dialog can't be saved with an empty list.
    m_save->setText(m_model.saveLabel());
    m_save->setEnabled(!m_model.validDrafts().isEmpty());
}

// The name is taken by value because the coroutine may still need it after the signal that passed
// it has returned.
LaunchedTask PlannerBatchStopsDialog::pickPlace(qsizetype index, QString name)
{
    std::optional<LocationFirm> firm;
    const QList<LocationFirm> choice = m_model.firmChoiceFor(name);
    // The chooser opens only if the model offers firms for the name; otherwise the firm stays
    // empty and the pick goes through without a pause.
    if (!choice.isEmpty()) {
        auto asking = FirmChooserDialog::ask(this, choice);
        firm = co_await asking;
    }
    // Read after the wait, so it reflects anything typed meanwhile. value() gives a default row
    // for an index out of range, where at() would assert.
    const QString before = m_model.rows().value(index).text;
    m_model.pickPlace(index, name, firm);
    // The row shows a firm's name in place of the name picked.
    if (m_model.rows().value(index).text != before)
        rebuildRows();
}

LaunchedTask PlannerBatchStopsDialog::askTime(qsizetype index)
{
    const PlannerBatchStopsModel::PickableDates dates = m_model.pickableDates(index, m_clock.now());
    auto *picker = new BatchStopTimeDialog(dates, this);
    auto asking = answerOf(picker);
    const std::optional<QDateTime> time = co_await asking;
    // Cancelling keeps the time the row had; removing it is the clear button's job.
    if (!time)
        co_return;
    m_model.setTime(index, time);
    // Needed to colour the clock and to add or refresh the clear button, as both are fixed when
    // the row is built.
    rebuildRows();
}
