#include "core/driver/driver_sound_service.h"
#include "memory_preference_store.h"
#include "refusing_preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString enabledKey = DriverSoundService::enabledKey.toString();

} // namespace

// The driver's event-sound switch as the device keeps it, and the kind each request sounds as.
class TestDriverSoundService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachRequestSoundsAsItsCanonicalKind_data()
    {
        QTest::addColumn<DriverSound>("requested");
        QTest::addColumn<DriverSound>("canonical");
        QTest::newRow("automatic entry") << DriverSound::gateAutoIn << DriverSound::gateIn;
        QTest::newRow("automatic exit") << DriverSound::gateAutoOut << DriverSound::gateOut;
        QTest::newRow("manual crossing") << DriverSound::gateManual << DriverSound::gateIn;
        QTest::newRow("route stop added") << DriverSound::routeAdded << DriverSound::routeChanged;
        QTest::newRow("route stop removed")
            << DriverSound::routeRemoved << DriverSound::routeChanged;
        QTest::newRow("alert") << DriverSound::alert << DriverSound::taskArrived;
        QTest::newRow("a canonical kind") << DriverSound::gateOut << DriverSound::gateOut;
        QTest::newRow("the last canonical kind") << DriverSound::roleAsk << DriverSound::roleAsk;
    }
    void eachRequestSoundsAsItsCanonicalKind()
    {
        QFETCH(DriverSound, requested);
        QFETCH(DriverSound, canonical);
        MemoryPreferenceStore preferences;
        DriverSoundService sounds(preferences);

        QCOMPARE(DriverSoundService::canonicalize(requested), canonical);
        QCOMPARE(sounds.play(requested), std::optional<DriverSound>(canonical));
        sounds.setEnabled(false);
        QCOMPARE(sounds.play(requested), std::nullopt);
    }

    void theStoredSwitch_data()
    {
        QTest::addColumn<std::optional<PreferenceStore::Value>>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("never set") << std::optional<PreferenceStore::Value>() << true;
        QTest::newRow("on") << std::optional<PreferenceStore::Value>(true) << true;
        QTest::newRow("off") << std::optional<PreferenceStore::Value>(false) << false;
        QTest::newRow("not a boolean") << std::optional<PreferenceStore::Value>(u"false"_s) << true;
    }
    void theStoredSwitch()
    {
        QFETCH(std::optional<PreferenceStore::Value>, stored);
        QFETCH(bool, enabled);
        MemoryPreferenceStore preferences;
        if (stored)
            preferences.setValue(enabledKey, *stored);
        DriverSoundService sounds(preferences);

        QCOMPARE(sounds.enabled(), enabled);
        QCOMPARE(sounds.play(DriverSound::shiftStart).has_value(), enabled);
    }

    void switchingStoresTheSwitchAndTellsOfAChange()
    {
        MemoryPreferenceStore preferences;
        DriverSoundService sounds(preferences);
        QSignalSpy changes(&sounds, &DriverSoundService::enabledChanged);

        QCOMPARE(sounds.toggle(), false);
        QCOMPARE(preferences.boolean(enabledKey), std::optional<bool>(false));
        sounds.setEnabled(false);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toBool(), false);

        // The next start finds it off.
        QCOMPARE(DriverSoundService(preferences).enabled(), false);
        QCOMPARE(sounds.toggle(), true);
        QCOMPARE(DriverSoundService(preferences).enabled(), true);
        QCOMPARE(changes.size(), 2);
    }

    // Read once: the process keeps its switch whatever the store says later.
    void theSwitchIsReadOnce()
    {
        MemoryPreferenceStore preferences;
        DriverSoundService sounds(preferences);
        QVERIFY(sounds.enabled());

        preferences.setBool(enabledKey, false);

        QVERIFY(sounds.enabled());
    }

    // Setting it before the first read must still store it and take it.
    void settingBeforeTheFirstReadStoresIt()
    {
        MemoryPreferenceStore preferences;
        preferences.setBool(enabledKey, false);
        DriverSoundService sounds(preferences);
        QSignalSpy changes(&sounds, &DriverSoundService::enabledChanged);

        sounds.setEnabled(true);

        QVERIFY(sounds.enabled());
        QCOMPARE(preferences.boolean(enabledKey), std::optional<bool>(true));
        QCOMPARE(changes.size(), 1);
    }

    void aRefusedWriteStillSwitchesThisProcess()
    {
        RefusingPreferenceStore preferences;
        preferences.refuseWrites = true;
        DriverSoundService sounds(preferences);

        QCOMPARE(sounds.toggle(), false);

        QVERIFY(!sounds.enabled());
        QCOMPARE(sounds.play(DriverSound::gateIn), std::nullopt);
        QCOMPARE(preferences.boolean(enabledKey), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDriverSoundService)
#include "tst_driver_sound_service.moc"
