#include "core/app/app_root.h"
#include "core/app/smoke_check.h"
#include "core/cmr/cmr_photo_text_reader.h"
#include "core/cmr/cmr_vehicle_lookup.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/places/deleted_pins_store.h"
#include "core/recognition/text_recognizer.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "scripted_http_server.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The composition root hands every object the same services, and several roots over one store
// behave as the windows of one user.
class TestAppRoot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void senderUsesTheRootsEndpointAndStores()
    {
        ScriptedHttpServer server;
        server.setDefaultReply(ScriptedReply::json(204, ""));
        auto root = TestRoot{.backend = server.baseUrl(), .anonKey = u"key"_s}.build();
        root->endpoint().setSessionToken(u"session"_s);

        const PlacesBackend::PinDeletion deletion{u"ect_entry"_s, {}, 51.9, 4.1};
        QVERIFY(QCoro::waitFor(root->dataSender().softDeleteTerminalPin(deletion)));

        QVERIFY(root->deletedPins().snapshot().isDeleted(u"ect_entry"));
        QVERIFY(!server.requests().isEmpty());
        QCOMPARE(server.requests().first().header("authorization"), QByteArray("Bearer session"));
    }

    void rootsOverOneStoreShareTheOfflineQueue()
    {
        const auto store = std::make_shared<MemoryPreferenceStore>();
        const QUrl nowhere(u"http://127.0.0.1:9"_s);
        auto first
            = TestRoot{.backend = nowhere, .anonKey = u"key"_s, .preferences = store}.build();
        auto second
            = TestRoot{.backend = nowhere, .anonKey = u"key"_s, .preferences = store}.build();
        TerminalEvent event;
        event.driverId = u"31611100006"_s;
        event.eventType = u"SHIFT_START"_s;
        QVERIFY(!QCoro::waitFor(first->dataSender().logTerminalEvent(event)).stored);
        QCOMPARE(second->dataSender().queue().count(), 1);
    }

    void translationIsReadWhileInstalled()
    {
        auto root = TestRoot{.backend = QUrl(u"http://127.0.0.1:9"_s),
                             .anonKey = u"key"_s,
                             .deviceLanguage = u"pl"_s}
                        .build();
        {
            const Translation::Installation installed(root->translation());
            QCOMPARE(S::u(u"Версія"_s), u"Wersja"_s);
        }
        QCOMPARE(S::u(u"Версія"_s), u"Версія"_s);
    }

    void smokeCheckReportsARefusedSignIn()
    {
        ScriptedHttpServer server;
        server.setDefaultReply(ScriptedReply::json(200, "null"));
        auto root = TestRoot{.backend = server.baseUrl(), .anonKey = u"key"_s}.build();
        SmokeCheck check(*root, SmokeCheck::accountFromText(u"brenmoor 31611100006 000000"_s));
        QSignalSpy finished(&check, &SmokeCheck::finished);
        check.start(10s);
        QVERIFY(finished.wait());
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(finished.first().at(1).toString().contains(u"refused the sign-in"_s));
        QCOMPARE(SmokeCheck::accountFromText(u"brenmoor 316"_s).credential, QString());
    }

    void cmrVehicleLookupIsTheRegistry()
    {
        const auto store = std::make_shared<MemoryPreferenceStore>();
        const VehicleUnit truck{.unitId = u"truck_ab1234cd"_s,
                                .vehicleType = VehicleType::truck,
                                .numbers = {u"AB1234CD"_s, u"117"_s}};
        store->setString(VehicleRegistryService::unitCacheKey(VehicleType::truck),
                         QString::fromUtf8(QJsonDocument(QJsonArray{truck.toJson()}).toJson()));
        auto root = TestRoot{.backend = QUrl(u"http://127.0.0.1:9"_s),
                             .anonKey = u"key"_s,
                             .preferences = store}
                        .build();
        const QString company = u"brenmoor"_s;
        const QString plate = u"AB 1234 CD"_s;
        const VehicleType type = VehicleType::truck;
        const std::optional<VehicleUnit> found
            = QCoro::waitFor(root->cmrVehicles().resolveUnit(company, plate, type));
        QVERIFY(found);
        QCOMPARE(found->unitId, truck.unitId);
        QCOMPARE(found->numbers, truck.numbers);
    }

    // A picture without text reads as no text; one the recogniser cannot open is an error that
    // reaches the CMR screen, unless the device has no recognition, where every photo reads as
    // no text.
    void cmrPhotoTextReadsThroughTheRecognizer()
    {
        auto root = TestRoot{.backend = QUrl(u"http://127.0.0.1:9"_s), .anonKey = u"key"_s}.build();
        QTemporaryDir folder;
        const QString blank = folder.filePath(u"blank.png"_s);
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(blank));
        const CmrPhotoTextReader::Reading empty
            = QCoro::waitFor(root->cmrPhotoText().readText(blank));
        QVERIFY2(empty.ok(), qPrintable(empty.error));
        QCOMPARE(empty.text.trimmed(), QString());

        const QString missing = folder.filePath(u"missing.jpg"_s);
        const CmrPhotoTextReader::Reading unreadable
            = QCoro::waitFor(root->cmrPhotoText().readText(missing));
        QCOMPARE(unreadable.ok(), !root->textRecognizer().isAvailable());
    }
};

QTEST_GUILESS_MAIN(TestAppRoot)
#include "tst_app_root.moc"
