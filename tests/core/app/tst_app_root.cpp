/*
 * Exercises the services that a composition root hands out, with a scripted HTTP server, an
 * unreachable address or a scripted sender in place of the real backend. Slots build their own
 * roots through TestRoot and run the coroutine calls to their end with QCoro::waitFor, which keeps
 * the event loop turning meanwhile. A write goes through the root's data sender, and one that is
 * not taken stays in the offline queue kept in the preference store, where a later flush or
 * another root finds it. The last slot needs no root and tests the lazily built text recogniser by
 * itself.
 */
#include "core/app/app_root.h"
#include "core/app/controller_services.h"
#include "core/app/text_recognizer_on_first_use.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/places/deleted_pins_store.h"
#include "fake_text_recognizer.h"
#include "read_value.h"
#include "scripted_data_sender.h"
#include "scripted_http_server.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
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
        // The token is set after the root is built, so finding it in the request header shows that
        // the sender uses this very endpoint and not values copied at construction.
        root->endpoint().setSessionToken(u"session"_s);

        const PlacesBackend::PinDeletion deletion{u"ect_entry"_s, {}, 51.9, 4.1};
        QVERIFY(QCoro::waitFor(root->dataSender().softDeleteTerminalPin(deletion)));

        QVERIFY(root->deletedPins().snapshot().isDeleted(u"ect_entry"));
        // Guards the next line, since first() must not be called on an empty list.
        QVERIFY(!server.requests().isEmpty());
        QCOMPARE(server.requests().first().header("authorization"), QByteArray("Bearer session"));
    }

    void rootsOverOneStoreShareTheOfflineQueue()
    {
        const auto store = std::make_shared<MemoryPreferenceStore>();
        const QUrl nowhere(u"http://127.0.0.1:9"_s);
        auto first
            = TestRoot{.backend = nowhere, .anonKey = u"key"_s, .preferences = store}.build();
        // Built before the write below, so its queue count of 1 can only come from reading the
        // shared store after that write, not from a state loaded at construction.
        auto second
            = TestRoot{.backend = nowhere, .anonKey = u"key"_s, .preferences = store}.build();
        TerminalEvent event;
        event.driverId = u"31611100006"_s;
        event.eventType = u"SHIFT_START"_s;
        // Nothing answers at this address, so the event is reported as not stored and is queued
        // instead.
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
            // The translation holds for the lifetime of this object. The inner braces end it,
            // after which S::u() gives the source text back.
            const Translation::Installation installed(root->translation());
            QCOMPARE(S::u(u"Версія"_s), u"Wersja"_s);
        }
        QCOMPARE(S::u(u"Версія"_s), u"Версія"_s);
    }

    void smokeCheckReportsARefusedSignIn()
    {
        ScriptedHttpServer server;
        // Every request succeeds but carries no data, so the sign-in fails on its content and not
        // on a network error.
        server.setDefaultReply(ScriptedReply::json(200, "null"));
        auto root = TestRoot{.backend = server.baseUrl(), .anonKey = u"key"_s}.build();
        SmokeCheck check(ControllerServices::smokeCheck(*root),
                         SmokeCheck::accountFromText(u"brenmoor 31611100006 000000"_s));
        // The spy is connected before start() so that it records the signal from the beginning.
        // Its wait() gives up after the default five seconds, less than the 10s handed to start().
        QSignalSpy finished(&check, &SmokeCheck::finished);
        check.start(10s);
        QVERIFY(finished.wait());
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(finished.first().at(1).toString().contains(u"refused the sign-in"_s));
        // The account text needs three parts separated by spaces; with only two the credential
        // stays empty.
        QCOMPARE(SmokeCheck::accountFromText(u"brenmoor 316"_s).credential, QString());
    }

    // Given a data sender, the root's sender goes there instead of the backend: reads answer
    // from it, and a write it does not take waits in the offline queue as any other.
    void aGivenDataSenderStandsInForTheBackend()
    {
        // This server is expected to stay idle. It is there to record any request that bypasses
        // the scripted sender, which the last check of the slot would reveal.
        ScriptedHttpServer server;
        auto scripted = std::make_shared<ScriptedDataSender>();
        GateDefinition gate;
        gate.gateId = u"ect_entry"_s;
        scripted->setGates({gate});
        // Offline only affects the write here: fetchGates() below still answers from the scripted
        // gates.
        scripted->setOffline(true);
        auto root
            = TestRoot{.backend = server.baseUrl(), .anonKey = u"key"_s, .dataSender = scripted}
                  .build();

        const QList<GateDefinition> gates = readValue(root->dataSender().fetchGates());
        QCOMPARE(gates.size(), 1);
        QCOMPARE(gates.first().gateId, u"ect_entry"_s);
        QCOMPARE(scripted->gateFetches(), 1);

        TerminalEvent event;
        event.driverId = u"31611100006"_s;
        event.eventType = u"SHIFT_START"_s;
        QVERIFY(!QCoro::waitFor(root->dataSender().logTerminalEvent(event)).stored);
        QCOMPARE(root->dataSender().queue().count(), 1);
        scripted->setOffline(false);
        // The sender must be back online first. The flush replays the one queued event, and a
        // single logged event shows that the refused attempt left no trace in the sender.
        QCOMPARE(QCoro::waitFor(root->dataSender().flushPending()).replayed, 1);
        QCOMPARE(scripted->loggedEvents().size(), 1);
        QVERIFY(server.requests().isEmpty());
    }

    // The recogniser is built at its first use, once, and not before.
    void theTextRecognizerIsBuiltOnFirstUse()
    {
        // The factory captures both variables by reference, so they are declared before the
        // recogniser and outlive it.
        int built = 0;
        FakeTextRecognizer *fake = nullptr;
        TextRecognizerOnFirstUse recognizer([&built, &fake] {
            ++built;
            auto made = std::make_unique<FakeTextRecognizer>();
            made->available = false;
            // Keeps a plain pointer before ownership leaves with the return value; it is usable
            // only as long as the recogniser holds the object.
            fake = made.get();
            return made;
        });
        QCOMPARE(built, 0);

        // Asking for availability already counts as first use. It also has to precede the lines
        // below, because fake is null until the factory has run.
        QVERIFY(!recognizer.isAvailable());
        QCOMPARE(built, 1);
        fake->available = true;
        // The answer is filed under "photo" and is found for the path "photo.jpg", so the key
        // leaves out the extension.
        fake->answer(u"photo"_s, {u"CC31611100006"_s});
        const QString photo = u"photo.jpg"_s;
        const RecognitionOutcome<RecognizedText> read
            = QCoro::waitFor(recognizer.recognize(photo, TextLayout::sparse));
        QCOMPARE(read.value.text, u"CC31611100006"_s);
        QCOMPARE(built, 1);
        QCOMPARE(fake->readings.size(), 1);
        QCOMPARE(int(fake->readings.first().layout), int(TextLayout::sparse));
    }
};

QTEST_GUILESS_MAIN(TestAppRoot)
#include "tst_app_root.moc"
