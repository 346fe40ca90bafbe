#pragma once

#include "core/models/fleet/cargo_field_kind.h"
#include "core/platform/launched_task.h"
#include "core/recognition/cargo_ocr_mode.h"
#include "screens/cargo/cargo_input_services.h"

#include <QDialog>
#include <QString>

#include <optional>

class DbSuggestList;
class InternalNumberScanButton;
class OcrFieldScanButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class VehicleNumberForm;
struct VehicleNumberStatus;

// The dialog of a truck's or chassis's plate and board number over a VehicleNumberForm: the
// plate with its scan button, the board number with its own, the registry's suggestions, one
// status line, "Скасувати" and "Підтвердити". Confirming records the numbers in the registry
// and then closes with the member's answer; a blank plate keeps the dialog open without a word.
// Tapping outside does not close it.
class VehicleNumberDialog : public QDialog
{
    Q_OBJECT
protected:
    struct Look
    {
        QString title;
        QString plateLabel;
        QString hint;
        CargoFieldKind plateScanKind = CargoFieldKind::truck;
        std::optional<CargoOcrMode> plateScanMode{};
        // The share of the screen's height the fields and suggestions take.
        double heightShare = 0.48;
    };

    VehicleNumberDialog(Look look, CargoInputServices services, QWidget *parent);

    [[nodiscard]] OcrFieldScanButton *plateScan() const { return m_plateScan; }
    // Puts a widget directly above the status line.
    void addAboveStatus(QWidget *widget);
    // Shows and works the member's form, and starts completing the numbers it opened with;
    // the member calls it once, when built.
    void attach(VehicleNumberForm &form);
    // The member keeps its answer once the numbers are recorded, just before the dialog closes.
    virtual void keepAnswer() = 0;

private:
    LaunchedTask confirm();
    void showSuggestions();
    void showStatus(const VehicleNumberStatus &status);

    VehicleNumberForm *m_form = nullptr;
    QLineEdit *m_plate;
    QLineEdit *m_board;
    OcrFieldScanButton *m_plateScan;
    DbSuggestList *m_suggestions;
    QLabel *m_placeholder;
    InternalNumberScanButton *m_boardScan;
    QVBoxLayout *m_trailing;
    QLabel *m_status;
    QPushButton *m_confirm;
    bool m_confirming = false;
};
