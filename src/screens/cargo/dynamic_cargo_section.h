#pragma once

#include "core/models/fleet/cargo_field_kind.h"
#include "core/recognition/cargo_ocr_multi_result.h"

#include <QFrame>
#include <QList>

class CargoOcrService;
class ImagePicker;
class QLineEdit;
class QVBoxLayout;

// The container or seal numbers of a rig: one field at first, more added by the driver, each
// with a scan button that reads the whole photo. A scan hands the whole result to the owner
// (which spreads plates and numbers over its sections) and puts the section's own field into
// the row it was taken from.
class DynamicCargoSection final : public QFrame
{
    Q_OBJECT
public:
    struct Setup
    {
        QString title{};
        QString hint{};
        CargoFieldKind kind = CargoFieldKind::container;
    };

    DynamicCargoSection(Setup setup, CargoOcrService &ocr, ImagePicker &picker,
                        QWidget *parent = nullptr);

    // The first field, trimmed and in upper case.
    [[nodiscard]] QString primaryValue() const;
    // Every non-empty field, trimmed and in upper case, joined by ", ".
    [[nodiscard]] QString allValues() const;
    void setPrimaryValue(const QString &value);
    void clearPrimary();
    // Into the first empty field, else the first; an empty value changes nothing.
    void applyValue(const QString &value);
    void addField();

    [[nodiscard]] const QList<QLineEdit *> &fields() const { return m_fields; }

Q_SIGNALS:
    // Every scan result of a row, before the row takes its field.
    void scanned(const CargoOcrMultiResult &result);
    // A warning for the driver (a snack bar on dark orange).
    void warning(const QString &text);

private:
    void takeScan(QLineEdit *field, const CargoOcrMultiResult &result);

    Setup m_setup;
    CargoOcrService *m_ocr;
    ImagePicker *m_picker;
    QVBoxLayout *m_rows;
    QList<QLineEdit *> m_fields;
};
