/*
 * Lays out the number dialog and wires it to a form that holds the values and the status. Typing,
 * Enter, tapped suggestions and scan results go to the form; its signals come back as field text,
 * a suggestion list and a status line. The derived class has to call attach() before the dialog is
 * used, since confirming and redrawing go through m_form, which is null until then. Confirming
 * waits for the form to record the numbers, then keeps the answer and accepts.
 */
#include "vehicle_number_dialog.h"

#include "core/l10n/s.h"
#include "core/vehicles/vehicle_number_form.h"
#include "screens/cargo/followed_field.h"
#include "screens/cargo/internal_number_scan_button.h"
#include "screens/cargo/ocr_field_scan_button.h"
#include "screens/places/db_suggest_list.h"
#include "screens/theme/keyboard_safe.h"
#include "vehicle_number_status_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int vehicleDialogMinimumWidth = 420;

QLineEdit *vehicleNumberField(const QString &name, const QString &label, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    // This is a hint to an on-screen keyboard; it does not change letters that are pasted or typed
    // on a hardware one.
    field->setInputMethodHints(Qt::ImhUppercaseOnly);
    return field;
}

QLabel *vehicleDialogMuted(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"muted"_s);
    label->setWordWrap(true);
    return label;
}

} // namespace

VehicleNumberDialog::VehicleNumberDialog(Look look, CargoInputServices services, QWidget *parent)
    : QDialog(parent)
    , m_plate(vehicleNumberField(u"plateField"_s, look.plateLabel, this))
    , m_board(vehicleNumberField(u"boardField"_s, S::u(u"Бортовий (наклейка)"_s), this))
    , m_plateScan(new OcrFieldScanButton(look.plateScanKind, services.ocr, services.picker,
                                         look.plateScanMode, this))
    , m_suggestions(new DbSuggestList(std::nullopt, this))
    , m_placeholder(
          vehicleDialogMuted(S::u(u"Друкуйте номер — підказки з бази зʼявляться тут"_s), this))
    , m_boardScan(new InternalNumberScanButton(services.ocr, services.picker, this))
    , m_trailing(new QVBoxLayout)
    , m_status(new QLabel(this))
    , m_confirm(new QPushButton(S::u(u"Підтвердити"_s), this))
{
    setWindowTitle(look.title);
    setMinimumWidth(vehicleDialogMinimumWidth);
    // The fields, suggestions and status line take their share of the screen's height.
    const QScreen *display = screen();
    setMinimumHeight(int(KeyboardSafe::typeaheadHeight(
        display->availableGeometry().height(), KeyboardSafe::inset(this),
        display->devicePixelRatio(), look.heightShare)));
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(look.title, this);
    title->setObjectName(u"dialogTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    m_plateScan->setObjectName(u"plateScan"_s);
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(m_plate, 1);
    plateRow->addWidget(m_plateScan);
    column->addLayout(plateRow);
    column->addWidget(vehicleDialogMuted(look.hint, this));
    auto *boardRow = new QHBoxLayout;
    boardRow->addWidget(m_board, 1);
    boardRow->addWidget(m_boardScan);
    column->addLayout(boardRow);

    // The list and the placeholder share one stretching area. showSuggestions() shows one of them
    // at a time, so the area is filled with or without suggestions.
    auto *suggestionPart = new QWidget(this);
    auto *suggestionLayout = new QVBoxLayout(suggestionPart);
    suggestionLayout->setContentsMargins(0, 0, 0, 0);
    suggestionLayout->addWidget(m_suggestions, 1);
    m_placeholder->setAlignment(Qt::AlignCenter);
    suggestionLayout->addWidget(m_placeholder, 1);
    column->addWidget(suggestionPart, 1);

    // Created without a parent, this layout passes to the column here. It stays empty until a
    // derived class adds a widget to it.
    column->addLayout(m_trailing);
    m_status->setObjectName(u"status"_s);
    m_status->setWordWrap(true);
    column->addWidget(m_status);

    auto *actions = new QHBoxLayout;
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"text"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field could
    // press this one and close the dialog.
    cancel->setAutoDefault(false);
    m_confirm->setObjectName(u"confirm"_s);
    // Enter belongs to the fields: it looks a number up.
    m_confirm->setAutoDefault(false);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(m_confirm);
    column->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] { launch(confirm()); });
}

// Widgets stack in the order of the calls. The constructor has already put m_trailing into the
// column, so the layout makes the dialog their parent.
void VehicleNumberDialog::addAboveStatus(QWidget *widget)
{
    m_trailing->addWidget(widget);
}

void VehicleNumberDialog::attach(VehicleNumberForm &form)
{
    // A plain pointer to a form held elsewhere. TakeTruckDialog has it as a member, so it is
    // destroyed before this base's child widgets, and Qt drops its connections then.
    m_form = &form;
    connect(m_form, &VehicleNumberForm::plateTextChanged, m_plate,
            [this](const QString &text) { followText(m_plate, text); });
    connect(m_form, &VehicleNumberForm::boardTextChanged, m_board,
            [this](const QString &text) { followText(m_board, text); });
    connect(m_form, &VehicleNumberForm::statusChanged, this, &VehicleNumberDialog::showStatus);
    connect(m_form, &VehicleNumberForm::suggestionsChanged, this,
            &VehicleNumberDialog::showSuggestions);
    // textEdited tells of the user's edits and not of setText(), so the texts filled in below do
    // not return to the form as typing.
    connect(m_plate, &QLineEdit::textEdited, m_form, &VehicleNumberForm::typePlate);
    connect(m_plate, &QLineEdit::returnPressed, m_form, &VehicleNumberForm::submitPlate);
    connect(m_board, &QLineEdit::textEdited, m_form, &VehicleNumberForm::typeBoard);
    connect(m_board, &QLineEdit::returnPressed, m_form, &VehicleNumberForm::submitBoard);
    connect(m_suggestions, &DbSuggestList::tapped, m_form, &VehicleNumberForm::chooseSuggestion);
    connect(m_plateScan, &OcrFieldScanButton::valueFound, m_form,
            &VehicleNumberForm::takeRecognisedPlate);
    connect(m_plateScan, &OcrFieldScanButton::internalNumberFound, m_form,
            &VehicleNumberForm::takeBoardBesidePlate);
    connect(m_plateScan, &OcrFieldScanButton::failed, m_form, &VehicleNumberForm::tell);
    connect(m_boardScan, &InternalNumberScanButton::numberFound, m_form,
            &VehicleNumberForm::takeScannedBoard);
    connect(m_boardScan, &InternalNumberScanButton::failed, m_form, &VehicleNumberForm::tell);

    // The signals tell only of later changes, so the values the form opened with are copied by
    // hand. start() comes last, when whatever it changes can already reach the widgets.
    m_plate->setText(m_form->plateText());
    m_board->setText(m_form->boardText());
    showSuggestions();
    showStatus(m_form->status());
    m_form->start();
}

LaunchedTask VehicleNumberDialog::confirm()
{
    // A second click during the recording, or a form without a result, ends here and the dialog
    // stays as it was.
    if (m_confirming || !m_form->result())
        co_return;
    // Set before the await, because other clicks can arrive while the coroutine is suspended.
    // Neither is undone: afterwards the dialog is accepted or is no longer visible.
    m_confirming = true;
    m_confirm->setEnabled(false);
    auto recording = m_form->record();
    co_await recording;
    // Cancel stays enabled during the recording, so the dialog may have been closed by now. Then
    // no answer is kept, although record() has already finished.
    if (!isVisible())
        co_return;
    // accept() signals that the dialog is finished, so the answer has to be in place before it.
    keepAnswer();
    accept();
}

void VehicleNumberDialog::showSuggestions()
{
    const QStringList labels = m_form->suggestionLabels();
    m_suggestions->setNames(labels);
    m_suggestions->setVisible(!labels.isEmpty());
    m_placeholder->setVisible(labels.isEmpty());
}

// The vehicle type matters to the wording of a plate just read by OCR. An empty text hides the
// label, so it leaves no blank line in the column.
void VehicleNumberDialog::showStatus(const VehicleNumberStatus &status)
{
    const QString text = VehicleNumberStatusText::of(status, m_form->vehicleType());
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}
