#pragma once

#include "core/models/fleet/cargo_field_kind.h"
#include "core/recognition/cargo_ocr_mode.h"
#include "core/recognition/cargo_ocr_multi_result.h"

#include <QWidget>

#include <optional>

class CargoOcrService;
class CargoScanButton;
class ImagePicker;

// The cargo scan button of one field: reports the whole result, then the field's value (a
// chassis field takes the truck plate when no chassis plate was read) and a board number found
// beside it, or that nothing was found.
class OcrFieldScanButton final : public QWidget
{
    Q_OBJECT
public:
    OcrFieldScanButton(CargoFieldKind kind, CargoOcrService &ocr, ImagePicker &picker,
                       std::optional<CargoOcrMode> mode = std::nullopt, QWidget *parent = nullptr);

    [[nodiscard]] CargoScanButton *scanButton() const { return m_button; }

Q_SIGNALS:
    // Every result, first.
    void scanned(const CargoOcrMultiResult &result);
    void valueFound(const QString &value);
    void internalNumberFound(const QString &number);
    void failed(const QString &message);

private:
    void take(const CargoOcrMultiResult &result);

    CargoFieldKind m_kind;
    CargoScanButton *m_button;
};
