/*
 * Lets the driver change one planned stop without writing the change anywhere. The name and type
 * live in their widgets until form() reads them at saving, while the time lives in m_time, which
 * the text label only mirrors. The time is chosen through two small dialogs in turn, both made
 * from one template. The result is stored before the dialog is accepted, and the opener reads it
 * through answer().
 */
#include "planned_stop_edit_dialog.h"

#include "core/l10n/s.h"
#include "core/places/planned_stop_utils.h"
#include "core/platform/clock.h"
#include "screens/places/awaited_dialog.h"
#include "screens/places/location_name_typeahead_field.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One step of choosing the time: an editor of one value, with "OK" and "Cancel". It answers
// with the editor's value after "OK", or nothing.
template<typename Editor, typename Value> class StopTimeStepDialog final : public QDialog
{
public:
    using Read = Value (Editor::*)() const;

    // Takes over an editor made without a parent. The value is read through a pointer to a const
    // member function, so one class serves both QCalendarWidget::selectedDate and QTimeEdit::time.
    // Qt's moc does not support class templates, hence no Q_OBJECT; the lambdas and the signals of
    // the base class are enough.
    StopTimeStepDialog(Editor *editor, Read read, QWidget *parent)
        : QDialog(parent)
        , m_editor(editor)
        , m_read(read)
    {
        editor->setParent(this);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            // Stored before accept(), because accepting ends the dialog and whoever waits for it
            // then reads the answer. "Cancel" skips this and leaves the answer empty.
            m_answer = (m_editor->*m_read)();
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *column = new QVBoxLayout(this);
        column->addWidget(editor);
        column->addWidget(buttons);
    }

    [[nodiscard]] std::optional<Value> answer() const { return m_answer; }

private:
    Editor *m_editor;
    Read m_read;
    std::optional<Value> m_answer;
};

} // namespace

// Copies what it needs out of the stop and keeps no reference to it, so the stop need not outlive
// this call. The clock is kept by reference and must outlive the dialog.
PlannedStopEditDialog::PlannedStopEditDialog(const PlannedStop &stop, const PlaceNames &names,
                                             Clock &clock, QWidget *parent)
    : QDialog(parent)
    , m_clock(clock)
    , m_name(new LocationNameTypeaheadField({.label = S::u(u"Локація"_s)}, this))
    , m_noSuggestions(new QLabel(S::u(u"Немає підказок — змініть назву або збережіть"_s), this))
    , m_type(new QComboBox(this))
    , m_timeText(new QLabel(this))
    , m_pickTime(new QPushButton(S::u(u"Час"_s), this))
    , m_clearTime(new QPushButton(u"✕"_s, this))
    , m_time(stop.scheduledAt)
{
    setWindowTitle(S::u(u"Редагувати точку"_s));
    // Wide enough for a place's whole name in the field and in its suggestions.
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(S::u(u"Редагувати точку"_s), this));
    layout->addWidget(new QLabel(S::u(u"Тип (редагування):"_s), this));
    // Each entry carries its type as an int, which form() turns back, so the display order can
    // change without affecting what is saved. The entry just added is at count() - 1: after the
    // third one, index 2 is selected if its type matches.
    for (const LocationType type : LocationTypes::offeredOrder) {
        m_type->addItem(LocationTypes::emoji(type) + u' ' + LocationTypes::label(type), int(type));
        if (type == stop.locationType)
            m_type->setCurrentIndex(m_type->count() - 1);
    }
    layout->addWidget(m_type);

    auto *timeRow = new QHBoxLayout;
    m_pickTime->setObjectName(u"pickTime"_s);
    timeRow->addWidget(m_timeText, 1);
    timeRow->addWidget(m_pickTime);
    timeRow->addWidget(m_clearTime);
    layout->addLayout(timeRow);

    m_name->setNameLists(names.known, names.visited);
    m_name->setText(stop.locationName);
    layout->addWidget(m_name);
    m_noSuggestions->setObjectName(u"noSuggestions"_s);
    m_noSuggestions->setWordWrap(true);
    layout->addWidget(m_noSuggestions);

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    auto *save = new QPushButton(S::u(u"Зберегти"_s), this);
    save->setObjectName(u"save"_s);
    actions->addWidget(cancel);
    actions->addWidget(save);
    layout->addLayout(actions);

    // Connected after setText above, so filling in the stop's name does not fire it; the call at
    // the end of the constructor sets the first state of the hint.
    connect(m_name->lineEdit(), &QLineEdit::textChanged, this,
            &PlannedStopEditDialog::showSuggestionsState);
    connect(m_pickTime, &QPushButton::clicked, this, [this] { launch(askTime()); });
    // Clears only the form's own time. The stop loses its time when the driver saves, since form()
    // then passes an empty one.
    connect(m_clearTime, &QPushButton::clicked, this, [this] {
        m_time.reset();
        showTime();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        m_answer = form();
        accept();
    });
    showTime();
    showSuggestionsState();
    m_name->lineEdit()->setFocus();
}

// Has to follow every change of m_time, as nothing else updates the label. The "✕" button shows
// only while there is a time to clear.
void PlannedStopEditDialog::showTime()
{
    m_timeText->setText(m_time ? u"⏱ "_s + PlannedStopUtils::formatTimeShort(*m_time, m_clock)
                               : S::u(u"Час не задано"_s));
    m_clearTime->setVisible(m_time.has_value());
}

void PlannedStopEditDialog::showSuggestionsState()
{
    m_noSuggestions->setVisible(m_name->options().isEmpty());
}

// Works on local copies and sets m_time only at the very end, so cancelling either step keeps the
// time the form had.
LaunchedTask PlannedStopEditDialog::askTime()
{
    const QDateTime now = m_clock.now().toLocalTime();
    // Both steps start from the time already set, or from the present moment if there is none.
    const QDateTime shown = m_time.value_or(now);
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(u"stopDate"_s);
    // From yesterday to 365 days ahead: on 10 March 2025 that is 9 March 2025 to 10 March 2026.
    // The range goes in before the selection, because the calendar limits a selected date to its
    // range; a stop planned a week ago opens on yesterday.
    calendar->setDateRange(now.addDays(-1).date(), now.addDays(365).date());
    calendar->setSelectedDate(shown.date());
    auto askingDate = answerOf(new StopTimeStepDialog<QCalendarWidget, QDate>(
        calendar, &QCalendarWidget::selectedDate, this));
    const std::optional<QDate> date = co_await askingDate;
    if (!date)
        co_return;
    // Seconds are dropped, as the editor shows only hours and minutes: 14:37:52 is offered as
    // 14:37.
    auto *hours = new QTimeEdit(QTime(shown.time().hour(), shown.time().minute()));
    hours->setObjectName(u"stopClock"_s);
    hours->setDisplayFormat(u"HH:mm"_s);
    auto askingHour
        = answerOf(new StopTimeStepDialog<QTimeEdit, QTime>(hours, &QTimeEdit::time, this));
    const std::optional<QTime> hour = co_await askingHour;
    if (!hour)
        co_return;
    // Joins the two answers as local time, with the seconds at zero.
    m_time = QDateTime(*date, QTime(hour->hour(), hour->minute()));
    showTime();
}

// Reads the widgets as they are at the moment of saving; an empty scheduledAt means the stop has
// no planned time.
PlannedRouteSheetModel::StopEdit PlannedStopEditDialog::form() const
{
    return {.name = m_name->text(),
            .type = LocationType(m_type->currentData().toInt()),
            .scheduledAt = m_time};
}
