#pragma once

#include "core/models/fleet/cargo_field_kind.h"
#include "core/recognition/cargo_ocr_mode.h"
#include "core/recognition/cargo_ocr_multi_result.h"
#include "photo_picker_button.h"

#include <optional>

class CargoOcrService;

// Recognises the cargo numbers on a photo and hands the whole result over: read once with no
// field preferred when the owner names neither a field nor a mode, else in the mode the field
// and mode choose.
class CargoScanButton final : public PhotoPickerButton
{
    Q_OBJECT
public:
    struct Options
    {
        std::optional<CargoFieldKind> prioritize{};
        std::optional<CargoOcrMode> mode{};
    };

    CargoScanButton(CargoOcrService &ocr, ImagePicker &picker, Options options,
                    QWidget *parent = nullptr);

Q_SIGNALS:
    // What the photo gave, possibly nothing at all.
    void scanned(const CargoOcrMultiResult &result);

protected:
    Guarded<Work> workOn(QString path) override;

private:
    CargoOcrService *m_ocr;
    Options m_options;
};
