/*
 * Lays out one plate and board number row and wires it to its VehicleUnitEditor, which holds the
 * state. Typing, Enter, tapped suggestions and scan results go into the editor; its signals bring
 * texts, suggestions and status back to the widgets. The getters and setters pass straight through
 * to the editor, so the line edits are never read as the source of the numbers.
 */
#include "dual_number_cargo_section.h"

#include "core/cargo/vehicle_unit_editor.h"
#include "followed_field.h"
#include "internal_number_scan_button.h"
#include "ocr_field_scan_button.h"
#include "screens/places/db_suggest_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int suggestionListHeight = 140;

} // namespace

// The vehicle type goes to the editor and picks the plate placeholder, while the kind tells the
// plate scan which field to look for. The two are set separately, so a caller has to keep them
// matching.
DualNumberCargoSection::DualNumberCargoSection(Setup setup, CargoInputServices services,
                                               QWidget *parent)
    : QWidget(parent)
    , m_editor(new VehicleUnitEditor({.vehicleType = setup.vehicleType,
                                      .companyId = setup.companyId,
                                      .updatedBy = setup.updatedBy},
                                     {services.registry, services.clock}, this))
    , m_plate(new QLineEdit(this))
    , m_board(new QLineEdit(this))
    , m_suggestionList(new DbSuggestList(suggestionListHeight, this))
    , m_status(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (setup.showLabel && !setup.label.isEmpty())
        layout->addWidget(new QLabel(setup.label, this));

    m_plate->setObjectName(u"plateField"_s);
    m_plate->setPlaceholderText(setup.vehicleType == VehicleType::chassis ? u"Держномер шасі"_s
                                                                          : u"Держномер трака"_s);
    // This is a hint to on-screen keyboards and does not change text typed on a hardware keyboard.
    m_plate->setInputMethodHints(Qt::ImhUppercaseOnly);
    auto *plateScan
        = new OcrFieldScanButton(setup.kind, services.ocr, services.picker, std::nullopt, this);
    auto *plateRow = new QHBoxLayout;
    plateRow->addWidget(m_plate, 1);
    plateRow->addWidget(plateScan);
    layout->addLayout(plateRow);

    m_board->setObjectName(u"boardField"_s);
    m_board->setPlaceholderText(u"Бортовий (наклейка)"_s);
    m_board->setInputMethodHints(Qt::ImhUppercaseOnly);
    auto *boardScan = new InternalNumberScanButton(services.ocr, services.picker, this);
    auto *boardRow = new QHBoxLayout;
    boardRow->addWidget(m_board, 1);
    boardRow->addWidget(boardScan);
    layout->addLayout(boardRow);

    layout->addWidget(m_suggestionList);
    m_status->setObjectName(u"status"_s);
    m_status->setStyleSheet(u"color: #ffb300; font-size: small;"_s);
    m_status->hide();
    layout->addWidget(m_status);

    // followText writes only when the texts differ, so an editor that reports back what was just
    // typed does not move the cursor to the end.
    connect(m_editor, &VehicleUnitEditor::plateTextChanged, m_plate,
            [this](const QString &text) { followText(m_plate, text); });
    connect(m_editor, &VehicleUnitEditor::boardTextChanged, m_board,
            [this](const QString &text) { followText(m_board, text); });
    connect(m_editor, &VehicleUnitEditor::statusChanged, this, &DualNumberCargoSection::showStatus);
    connect(m_editor, &VehicleUnitEditor::suggestionsChanged, m_suggestionList,
            [this] { m_suggestionList->setNames(m_editor->suggestionLabels()); });
    connect(m_editor, &VehicleUnitEditor::changed, this, &DualNumberCargoSection::changed);

    // textEdited fires for the user's edits and not for setText, so a text written by followText
    // is not sent back to the editor as typing. With textChanged the two directions would feed
    // each other.
    connect(m_plate, &QLineEdit::textEdited, m_editor, &VehicleUnitEditor::typePlate);
    connect(m_plate, &QLineEdit::returnPressed, m_editor, &VehicleUnitEditor::submitPlate);
    connect(m_board, &QLineEdit::textEdited, m_editor, &VehicleUnitEditor::typeBoard);
    connect(m_board, &QLineEdit::returnPressed, m_editor, &VehicleUnitEditor::submitBoard);
    connect(m_suggestionList, &DbSuggestList::tapped, m_editor,
            &VehicleUnitEditor::chooseSuggestion);
    // The scan button emits the plate before the board number, so the editor takes the plate first
    // and then the board found beside it.
    connect(plateScan, &OcrFieldScanButton::valueFound, m_editor,
            &VehicleUnitEditor::takeRecognisedPlate);
    connect(plateScan, &OcrFieldScanButton::internalNumberFound, m_editor,
            &VehicleUnitEditor::takeBoardBesidePlate);
    connect(plateScan, &OcrFieldScanButton::failed, this, &DualNumberCargoSection::warning);
    // A number from the sticker scan has its own slot, apart from a board number that merely
    // turned up on a plate photo.
    connect(boardScan, &InternalNumberScanButton::numberFound, m_editor,
            &VehicleUnitEditor::takeScannedBoard);
    connect(boardScan, &InternalNumberScanButton::failed, this, &DualNumberCargoSection::warning);
}

QString DualNumberCargoSection::plate() const
{
    return m_editor->plate();
}

QString DualNumberCargoSection::internal() const
{
    return m_editor->internal();
}

bool DualNumberCargoSection::isNotEmpty() const
{
    return m_editor->isNotEmpty();
}

QString DualNumberCargoSection::status() const
{
    return m_editor->status();
}

// An empty status hides the label, so the row takes no space for it while there is nothing to say.
void DualNumberCargoSection::setValues(const QString &plate, const QString &internal)
{
    m_editor->setValues(plate, internal);
}

void DualNumberCargoSection::applyPlate(const QString &plate)
{
    m_editor->applyPlate(plate);
}

void DualNumberCargoSection::showStatus(const QString &status)
{
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
}
