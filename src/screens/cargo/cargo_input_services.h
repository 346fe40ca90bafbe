#pragma once

class CargoOcrService;
class Clock;
class ImagePicker;
class VehicleRegistryService;

// What the cargo input sections of a screen work with: the photo scans, the picker of the
// photos, the vehicle registry and the clock of their typing pauses.
struct CargoInputServices
{
    CargoOcrService &ocr;
    ImagePicker &picker;
    VehicleRegistryService &registry;
    Clock &clock;
};
