/*
 * Checks which position source the program ends up with, from the settings down to the running
 * root. A track path travels from the settings file or the environment into BuildSettings, then to
 * the factory, which replays the track, or asks the device when the path is empty. AppRoot does
 * the same unless its setup brings a source of its own. Replay is recognised by comparing the
 * first streamed fix with the first one in the sample track, which is found through
 * TRABBET_SOURCE_DIR, so that variable must name the source tree.
 */
#include "core/app/app_root.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_source_factory.h"
#include "core/positioning/qt_position_source.h"
#include "core/positioning/recorded_track.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "scripted_position_source.h"
#include "virtual_clock.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString sampleTrackPath()
{
    return qEnvironmentVariable("TRABBET_SOURCE_DIR")
        + u"/assets/tracks/delta_terminal_visit.csv"_s;
}

// The first fix the source streams once started, in virtual time.
std::optional<PositionFix> firstStreamedFix(PositionSource &source, VirtualClock &clock)
{
    // Set up before the start, so a fix sent from within startUpdates() is caught too.
    QSignalSpy streamed(&source, &PositionSource::positionUpdated);
    if (!source.startUpdates())
        return std::nullopt;
    // Time does not move, so only a fix due right at the start can arrive, and its time equals the
    // clock's present time.
    clock.advance(0ms);
    source.stopUpdates();
    if (streamed.isEmpty())
        return std::nullopt;
    return streamed.first().first().value<PositionFix>();
}

} // namespace

class TestPositionSourceFactory : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>();

    // Names no position source in the setup, so the root has to make one from the settings.
    [[nodiscard]] std::unique_ptr<AppRoot> rootWith(const BuildSettings &settings) const
    {
        return std::make_unique<AppRoot>(
            AppRoot::Setup{.settings = settings,
                           .preferences = std::make_shared<MemoryPreferenceStore>(),
                           .clock = m_clock,
                           .deviceLanguageCode = u"uk"_s});
    }

    [[nodiscard]] PositionFix sampleStart() const
    {
        // value(0) gives a default fix instead of crashing when the track could not be read.
        PositionFix start = RecordedTrack::read(sampleTrackPath()).fixes.value(0);
        // Replay stamps fixes with the clock's time, not the recorded one, so the expected fix
        // needs the same change.
        start.time = m_clock->now();
        return start;
    }

private Q_SLOTS:
    void namedTrackIsReplayed()
    {
        const std::unique_ptr<PositionSource> source
            = PositionSourceFactory::create(*m_clock, sampleTrackPath());
        QVERIFY(source->isAvailable());
        QCOMPARE(firstStreamedFix(*source, *m_clock), sampleStart());
    }

    void unreadableTrackLeavesTheProgramWithoutPositions()
    {
        // Must exist before the factory runs, since the message is logged during create().
        const LogCapture log;
        const std::unique_ptr<PositionSource> source
            = PositionSourceFactory::create(*m_clock, u"/nonexistent/drive.csv"_s);
        // A track that was asked for but cannot be read must not quietly turn into real positions
        // from the device.
        QVERIFY(!qobject_cast<QtPositionSource *>(source.get()));
        QVERIFY(!source->isAvailable());
        QVERIFY(!source->startUpdates());
        QCOMPARE(log.linesStartingWith(u"[Position] cannot replay /nonexistent/drive.csv"_s).size(),
                 1);
    }

    void withoutTrackTheDeviceIsAsked()
    {
        const std::unique_ptr<PositionSource> source = PositionSourceFactory::create(*m_clock, {});
        // Only the type is checked, because whether a device source is available depends on the
        // machine.
        QVERIFY(qobject_cast<QtPositionSource *>(source.get()));
    }

    void locationSettingsFromFileThenEnvironment()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(u"settings.ini"_s);
        {
            // The inner scope matters: QSettings writes its file at the latest when destroyed, and
            // load() below has to find the values there.
            QSettings file(path, QSettings::IniFormat);
            file.setValue(u"location/positionReplayFile"_s, u"/tracks/monday.nmea"_s);
            file.setValue(u"location/geocoderUrl"_s, u"http://geocoder.example.org"_s);
        }
        qputenv("TRABBET_GEOCODER_URL", "https://nominatim.example.org");
        const BuildSettings settings = BuildSettings::load(path);
        // Removed before the comparisons, as a failing one returns early and would leave the
        // variable set for later tests.
        qunsetenv("TRABBET_GEOCODER_URL");
        // The environment replaces just the value it names; the replay file still comes from the
        // settings file.
        QCOMPARE(settings.positionReplayFile, u"/tracks/monday.nmea"_s);
        QCOMPARE(settings.geocoderUrl, u"https://nominatim.example.org"_s);

        // The spaces around the path must be trimmed.
        qputenv("TRABBET_POSITION_REPLAY", " /tracks/tuesday.csv ");
        QCOMPARE(BuildSettings::load(path).positionReplayFile, u"/tracks/tuesday.csv"_s);
        qunsetenv("TRABBET_POSITION_REPLAY");

        // A settings file that does not exist leaves the values empty and is not an error.
        const BuildSettings defaults = BuildSettings::load(u"/nonexistent/settings.ini"_s);
        QVERIFY(defaults.positionReplayFile.isEmpty());
        QVERIFY(defaults.geocoderUrl.isEmpty());
    }

    void locationSettingProblems_data()
    {
        QTest::addColumn<QString>("replayFile");
        QTest::addColumn<QString>("geocoderUrl");
        // Text that the single reported problem must contain; empty means that no problem may be
        // reported.
        QTest::addColumn<QString>("problem");
        QTest::newRow("none set") << QString() << QString() << QString();
        QTest::newRow("usable") << sampleTrackPath() << u"https://nominatim.example.org"_s
                                << QString();
        QTest::newRow("missing track")
            << u"/nonexistent/drive.csv"_s << QString() << u"/nonexistent/drive.csv"_s;
        QTest::newRow("geocoder not a web address")
            << QString() << u"nominatim.example.org"_s << u"nominatim.example.org"_s;
    }

    void locationSettingProblems()
    {
        QFETCH(QString, replayFile);
        QFETCH(QString, geocoderUrl);
        QFETCH(QString, problem);
        BuildSettings settings;
        // Filled in so that only the two location settings can cause a problem.
        settings.supabaseUrl = u"http://127.0.0.1:54321"_s;
        settings.supabaseAnonKey = u"key"_s;
        settings.positionReplayFile = replayFile;
        settings.geocoderUrl = geocoderUrl;
        const QStringList problems = settings.problems();
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY(problems.first().contains(problem));
        }
    }

    void rootPlaysTheTrackOfItsSettings()
    {
        BuildSettings settings;
        settings.positionReplayFile = sampleTrackPath();
        const std::unique_ptr<AppRoot> root = rootWith(settings);
        QCOMPARE(firstStreamedFix(root->positionSource(), *m_clock), sampleStart());
    }

    void rootTakesTheSourceOfItsSetup()
    {
        auto scripted = std::make_shared<ScriptedPositionSource>(*m_clock);
        BuildSettings settings;
        // The settings name a readable track as well, which shows that the source in the setup
        // wins over them.
        settings.positionReplayFile = sampleTrackPath();
        AppRoot root({.settings = settings,
                      .preferences = std::make_shared<MemoryPreferenceStore>(),
                      .clock = m_clock,
                      .positionSource = scripted,
                      .deviceLanguageCode = u"uk"_s});
        // Compares addresses: the root must hand out this very object.
        QCOMPARE(&root.positionSource(), static_cast<PositionSource *>(scripted.get()));
    }

    void rootGeocodesOnlyWithAConfiguredGeocoder()
    {
        QVERIFY(!rootWith({})->geocoding().isConfigured());
        BuildSettings settings;
        // The address only has to be set; the test looks nothing up through it.
        settings.geocoderUrl = u"http://127.0.0.1:1"_s;
        QVERIFY(rootWith(settings)->geocoding().isConfigured());
    }
};

QTEST_GUILESS_MAIN(TestPositionSourceFactory)
#include "tst_position_source_factory.moc"
