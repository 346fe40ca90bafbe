#include "core/cmr/recognizer_photo_text.h"
#include "core/cmr/registry_vehicle_lookup.h"
#include "core/recognition/tesseract_text_recognizer.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "memory_preference_store.h"
#include "scripted_data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the CMR controller asks of the device: the vehicle registry completes a plate read from a
// paper, and the text recogniser reads the whole text of a photo.
class TestCmrDeviceServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theVehicleLookupIsTheRegistry()
    {
        MemoryPreferenceStore store;
        const VehicleUnit truck{.unitId = u"truck_ab1234cd"_s,
                                .vehicleType = VehicleType::truck,
                                .numbers = {u"AB1234CD"_s, u"117"_s}};
        store.setString(VehicleRegistryService::unitCacheKey(VehicleType::truck),
                        QString::fromUtf8(QJsonDocument(QJsonArray{truck.toJson()}).toJson()));
        ScriptedDataSender backend;
        VirtualClock clock;
        VehicleRegistryService registry(store, backend, clock);
        RegistryVehicleLookup lookup(registry);
        const QString company = u"brenmoor"_s;
        const QString plate = u"AB 1234 CD"_s;
        const VehicleType type = VehicleType::truck;
        const std::optional<VehicleUnit> found
            = QCoro::waitFor(lookup.resolveUnit(company, plate, type));
        QVERIFY(found);
        QCOMPARE(found->unitId, truck.unitId);
        QCOMPARE(found->numbers, truck.numbers);
    }

    // A picture without text reads as no text; one the recogniser cannot open is an error that
    // reaches the CMR screen, unless the device has no recognition, where every photo reads as
    // no text.
    void thePhotoTextReadsThroughTheRecognizer()
    {
        TesseractTextRecognizer recognizer;
        RecognizerPhotoText photoText(recognizer);
        QTemporaryDir folder;
        const QString blank = folder.filePath(u"blank.png"_s);
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(blank));
        const CmrPhotoTextReader::Reading empty = QCoro::waitFor(photoText.readText(blank));
        QVERIFY2(empty.ok(), qPrintable(empty.error));
        QCOMPARE(empty.text.trimmed(), QString());

        const QString missing = folder.filePath(u"missing.jpg"_s);
        const CmrPhotoTextReader::Reading unreadable = QCoro::waitFor(photoText.readText(missing));
        QCOMPARE(unreadable.ok(), !recognizer.isAvailable());
    }
};

QTEST_GUILESS_MAIN(TestCmrDeviceServices)
#include "tst_cmr_device_services.moc"
