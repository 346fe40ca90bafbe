/*
 * Puts questions and notices to the driver as coroutines, each of which opens a dialog over the
 * screen, suspends until it is answered and returns the answer. Those that come unasked first
 * await awaitOpenDialogsClosed; the others open at once, even over a dialog still showing. The
 * tell methods are plain calls that fill in a text and post it to the notices, with no answer to
 * wait for.
 */
#include "driver_dialog_prompts.h"

#include "arrival_options_sheet.h"
#include "core/l10n/s.h"
#include "core/places/custom_point_type_store.h"
#include "core/platform/notices.h"
#include "departure_options_sheet.h"
#include "driver_choice_dialog.h"
#include "far_from_entry_pin_dialog.h"
#include "manual_gate_dialog.h"
#include "place_gate_point_dialog.h"
#include "screens/places/awaited_dialog.h"
#include "screens/places/location_alias_merge_dialog.h"
#include "screens/widgets/prompt_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// The services are kept as references inside m_services, so the preference store, the clock, the
// alias sync and the notices must outlive this object.
DriverDialogPrompts::DriverDialogPrompts(QWidget *screen, Services services)
    : DriverPrompts(screen)
    , m_screen(screen)
    , m_services(services)
{
}

Guarded<> DriverDialogPrompts::awaitOpenDialogsClosed()
{
    // The search starts afresh after each close, since other dialogs may be open or may have
    // opened meanwhile. With two open, the first pass waits for one, the second for the other, and
    // the third finds none and returns.
    for (;;) {
        // Searched from the top-level window, at any depth, so a dialog opened by another widget
        // of the same window counts too.
        const QList<QDialog *> dialogs = m_screen->window()->findChildren<QDialog *>();
        // A dialog may exist without being shown; waiting for the end of one that nobody opened
        // could last forever.
        const auto open = std::find_if(dialogs.cbegin(), dialogs.cend(),
                                       [](const QDialog *dialog) { return dialog->isVisible(); });
        if (open == dialogs.cend())
            co_return;
        auto closing = dialogFinished(*open);
        co_await closing;
    }
}

// The question is taken by value, so the coroutine holds its own copy across the wait. The button
// pressed arrives as a result code, which is turned into true for still there, false for gone and
// empty for no answer.
Guarded<std::optional<bool>>
DriverDialogPrompts::askTrafficJamStillThere(TrafficJamQuestion question)
{
    auto waiting = awaitOpenDialogsClosed();
    co_await waiting;
    QDialog *dialog
        = PromptDialog::make(m_screen, TrafficJamQuestion::title(), question.text(), false);
    dialog->setObjectName(u"trafficJamQuestion"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, TrafficJamQuestion::goneButton(), u"text"_s, jamGone);
    // As the default button it answers the Enter key, unless another button has the focus.
    PromptDialog::addButton(dialog, row, TrafficJamQuestion::stillThereButton(), u"confirm"_s,
                            jamStillThere)
        ->setDefault(true);
    auto answering = PromptDialog::run(dialog);
    const int result = co_await answering;
    if (result == jamStillThere)
        co_return true;
    if (result == jamGone)
        co_return false;
    // Any other code is no answer, such as QDialog::Rejected, which is 0. The two button codes, 2
    // and 3, stay clear of Rejected and of Accepted, which is 1; a new button needs a code that
    // does so too.
    co_return std::nullopt;
}

// Completes only when the notice has been closed, so a caller that awaits it goes on after the
// driver had it on the screen.
Guarded<> DriverDialogPrompts::showLogisticsSwitched(LogisticsSwitchNotice notice)
{
    auto waiting = awaitOpenDialogsClosed();
    co_await waiting;
    QDialog *dialog
        = PromptDialog::make(m_screen, LogisticsSwitchNotice::title(), notice.text(), true);
    dialog->setObjectName(u"logisticsSwitchNotice"_s);
    PromptDialog::addButton(dialog, PromptDialog::buttonRow(dialog),
                            LogisticsSwitchNotice::closeButton(), u"confirm"_s, QDialog::Accepted);
    auto closing = PromptDialog::run(dialog);
    const int result = co_await closing;
    Q_UNUSED(result) // closed either way
}

Guarded<std::optional<LocationPickResult>>
DriverDialogPrompts::askManualGatePlace(ManualGateDialogModel::Arguments arguments)
{
    // The arguments are the coroutine's own copy and are not used again, so they can be moved into
    // the dialog.
    auto asking = ManualGateDialog::ask(m_screen, m_services.places, std::move(arguments));
    const std::optional<LocationPickResult> picked = co_await asking;
    co_return picked;
}

Guarded<std::optional<FarFromEntryPinChoice>>
DriverDialogPrompts::askFarFromEntryPin(FarFromEntryPinQuestion question)
{
    // The dialog takes the question's parts one by one; a field added to the question does not
    // reach it unless it is passed here.
    auto asking = FarFromEntryPinDialog::show(m_screen, question.locationName,
                                              question.probablyInside, question.metres);
    const std::optional<FarFromEntryPinChoice> choice = co_await asking;
    co_return choice;
}

Guarded<std::optional<ArrivalMenuAction>> DriverDialogPrompts::askArrivalExtra()
{
    auto choosing = ArrivalOptionsSheet::show(m_screen);
    // An empty optional is handed on as it is, leaving the caller to treat it as no action.
    const std::optional<ArrivalMenuAction> chosen = co_await choosing;
    co_return chosen;
}

// Works like askArrivalExtra, with the departure sheet and its own type of action.
Guarded<std::optional<DepartureMenuAction>> DriverDialogPrompts::askDepartureExtra()
{
    auto choosing = DepartureOptionsSheet::show(m_screen);
    const std::optional<DepartureMenuAction> chosen = co_await choosing;
    co_return chosen;
}

Guarded<std::optional<PlaceGatePointResult>>
DriverDialogPrompts::askGatePoint(GatePointQuestion question)
{
    auto waiting = awaitOpenDialogsClosed();
    co_await waiting;
    // Made anew for each question, over the driver's preferences. As a local of the coroutine it
    // lives through the co_await below, so the dialog can use it until the answer is in.
    const CustomPointTypeStore customTypes(m_services.preferences);
    auto asking = PlaceGatePointDialog::ask(m_screen, question, customTypes, m_services.clock);
    const std::optional<PlaceGatePointResult> answer = co_await asking;
    co_return answer;
}

// An empty result differs from false: false is an answer the driver chose, so callers must test
// the optional itself before its value.
Guarded<std::optional<bool>> DriverDialogPrompts::askNothingHere(DriverChoices<bool> question)
{
    auto choosing
        = chooseWith<DriverChooser<bool>>(m_screen, DriverChoiceDialog::Form::question, question);
    const std::optional<bool> chosen = co_await choosing;
    co_return chosen;
}

Guarded<std::optional<PinCorrectionQuestions::FalseExitCleanup>>
DriverDialogPrompts::askFalseExitCleanup(
    DriverChoices<PinCorrectionQuestions::FalseExitCleanup> question)
{
    // The chooser is typed by the answer, so the choice comes back as the enum or value itself and
    // needs no result codes as the jam question does.
    auto choosing = chooseWith<DriverChooser<PinCorrectionQuestions::FalseExitCleanup>>(
        m_screen, DriverChoiceDialog::Form::question, question);
    const std::optional<PinCorrectionQuestions::FalseExitCleanup> chosen = co_await choosing;
    co_return chosen;
}

Guarded<std::optional<PinCorrectionQuestions::StatusCorrection>>
DriverDialogPrompts::askStatusCorrection(
    DriverChoices<PinCorrectionQuestions::StatusCorrection> menu)
{
    // Shown in the sheet form, unlike the two questions above, since this is a menu of
    // corrections.
    auto choosing = chooseWith<DriverChooser<PinCorrectionQuestions::StatusCorrection>>(
        m_screen, DriverChoiceDialog::Form::sheet, menu);
    const std::optional<PinCorrectionQuestions::StatusCorrection> chosen = co_await choosing;
    co_return chosen;
}

// The name and the proposals are taken by value because they must last through two suspensions,
// the wait for other dialogs and the question itself.
Guarded<std::optional<bool>> DriverDialogPrompts::askLocationAliasMerge(QString name,
                                                                        QStringList proposals)
{
    auto waiting = awaitOpenDialogsClosed();
    co_await waiting;
    // The alias sync is handed to the dialog; this coroutine merges nothing and only reports the
    // answer.
    auto asking = LocationAliasMergeDialog::ask(m_screen, m_services.aliasSync, name, proposals);
    const std::optional<bool> samePlace = co_await asking;
    co_return samePlace;
}

void DriverDialogPrompts::tellPinChangeRefused(QString placeName)
{
    // The placeholder {name} is filled from the argument called name, so the two must be renamed
    // together.
    m_services.notices.post(S::fmt(u"driver_pin_change_refused"_s, {{u"name"_s, placeName}},
                                   u"⛔ Точку «{name}» додала інша компанія: змінити її "
                                   u"може лише вона."_s));
}

void DriverDialogPrompts::tellCrossingWithoutPosition(bool entry)
{
    // The label is looked up first and then put into the notice, so the driver reads which button
    // to press again: arrival for an entry, departure for an exit.
    const QString button = entry ? S::u(u"📥 ПРИБУВ"_s) : S::u(u"📤 ВІДБУВ"_s);
    m_services.notices.post(S::fmt(u"driver_crossing_without_position"_s, {{u"button"_s, button}},
                                   u"📍 Немає GPS-позиції: «{button}» не записано. "
                                   u"Перевірте геолокацію й натисніть ще раз."_s));
}

void DriverDialogPrompts::tellCrossingNotLogged(QString eventType, QString placeName)
{
    // The event type goes into the text just as the caller passes it, without a lookup through
    // S::u, so it must already be fit for the driver to read.
    m_services.notices.post(
        S::fmt(u"driver_crossing_not_logged"_s, {{u"event"_s, eventType}, {u"name"_s, placeName}},
               u"⚠️ {event} ({name}) не збережено: ні надіслати, "
               u"ні відкласти не вдалося. Скасуйте дію та запишіть її "
               u"ще раз."_s));
}
