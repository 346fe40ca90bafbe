#pragma once

#include "core/vehicles/container_pickup_form.h"
#include "core/vehicles/rig_dialog_results.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>

#include <array>
#include <optional>

class CargoOcrService;
class ImagePicker;
class PhotoReportButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// The container the driver took or handed over: container and seal rows with their scans and
// photos, the container's markings, the chassis seen on the same photo, damage with its photo.
// It answers with the report once a container number is entered, or nothing when cancelled; it
// writes nothing.
class ContainerPickupDialog final : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        CargoOcrService &ocr;
        ImagePicker &picker;
    };

    ContainerPickupDialog(const QString &container, const QString &seal, bool isDrop,
                          Services services, QWidget *parent = nullptr);

    [[nodiscard]] ContainerPickupForm &form() { return m_form; }
    // The report; nothing until confirmed, and after "Скасувати".
    [[nodiscard]] std::optional<ContainerPickupResult> answer() const { return m_answer; }

    // Asks over the parent; the report confirmed, or nothing when cancelled.
    static QCoro::Task<std::optional<ContainerPickupResult>> ask(QWidget *parent,
                                                                 const QString &container,
                                                                 const QString &seal, bool isDrop,
                                                                 Services services);

private:
    struct NumberRows
    {
        CargoFieldKind kind;
        QVBoxLayout *layout;
        QList<QLineEdit *> fields;
        QList<PhotoReportButton *> photos;
    };

    void addRow(NumberRows &rows);
    void showState();
    void showRows(NumberRows &rows, const QStringList &texts, const QString &photo);
    void confirm();

    Services m_services;
    ContainerPickupForm m_form;
    NumberRows m_containerRows;
    NumberRows m_sealRows;
    std::array<QLineEdit *, ContainerPickupForm::fieldCount - 1> m_fields{};
    QPlainTextEdit *m_damageText;
    QCheckBox *m_linkChassis;
    QWidget *m_chassisFields;
    QLabel *m_status;
    QCheckBox *m_hasDamage;
    QWidget *m_damagePart;
    PhotoReportButton *m_damagePhoto;
    std::optional<ContainerPickupResult> m_answer;
};
