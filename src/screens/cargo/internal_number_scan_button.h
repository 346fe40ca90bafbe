#pragma once

#include "photo_picker_button.h"

class CargoOcrService;

// Reads the fleet board number off a photo of the sticker on a truck or chassis.
class InternalNumberScanButton final : public PhotoPickerButton
{
    Q_OBJECT
public:
    InternalNumberScanButton(CargoOcrService &ocr, ImagePicker &picker, QWidget *parent = nullptr);

Q_SIGNALS:
    void numberFound(const QString &number);

protected:
    Guarded<Work> workOn(QString path) override;

private:
    CargoOcrService *m_ocr;
};
