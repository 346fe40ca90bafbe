#include "core/platform/build_settings.h"
#include "core/platform/drawn_map_tile_source.h"
#include "core/platform/http_map_tile_source.h"
#include "core/platform/map_tile_source_factory.h"
#include "local_tiles.h"
#include "log_capture.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Counts = HttpMapTileSource::Counts;

class TestMapTiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_cache;
    QUrl m_root;

    [[nodiscard]] HttpMapTileSource::Setup setupAt(const QUrl &root) const
    {
        return {.root = root, .cacheFolder = m_cache.path(), .attribution = u"Local tiles"_s};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_root = LocalTiles::fixtureRoot(&why);
        QVERIFY2(m_root.isValid(), qPrintable(why));
        QVERIFY(m_cache.isValid());
    }

    void tileUrlsFollowTheRootsPath_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare host")
            << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080/12/2098/1354.png"_s;
        QTest::newRow("path without slash") << u"https://tiles.example.org/osm"_s
                                            << u"https://tiles.example.org/osm/12/2098/1354.png"_s;
        QTest::newRow("path with slash") << u"https://tiles.example.org/osm/"_s
                                         << u"https://tiles.example.org/osm/12/2098/1354.png"_s;
    }
    void tileUrlsFollowTheRootsPath()
    {
        QFETCH(QString, root);
        QFETCH(QString, url);
        const HttpMapTileSource source(setupAt(QUrl(root)));
        QCOMPARE(source.tileUrl({12, 2098, 1354}), QUrl(url));
    }

    void aTileComesFromTheServerThenFromTheDiskCache()
    {
        const MapTileId id{12, 2098, 1354};
        {
            HttpMapTileSource source(setupAt(m_root));
            const QImage first = QCoro::waitFor(source.tile(id));
            QCOMPARE(first.size(), QSize(MapTileSource::tileSize, MapTileSource::tileSize));
            QCOMPARE(first.pixel(20, 20), LocalTiles::groundColour());
            QCOMPARE(source.counts(), (Counts{.fromServer = 1}));

            const QImage again = QCoro::waitFor(source.tile(id));
            QCOMPARE(again, first);
            QCOMPARE(source.counts(), (Counts{.fromServer = 1, .fromCache = 1}));
            QCOMPARE(source.attribution(), u"Local tiles"_s);
        }
        // A later start finds the tile on disk.
        HttpMapTileSource restarted(setupAt(m_root));
        const QImage cached = QCoro::waitFor(restarted.tile(id));
        QCOMPARE(cached.pixel(20, 20), LocalTiles::groundColour());
        QCOMPARE(restarted.counts(), (Counts{.fromCache = 1}));
    }

    void aTileThatCannotBeHadStaysEmptyAndIsLoggedOnce_data()
    {
        QTest::addColumn<bool>("serverAnswers");
        QTest::newRow("not on the server") << true;
        QTest::newRow("no server") << false;
    }
    void aTileThatCannotBeHadStaysEmptyAndIsLoggedOnce()
    {
        QFETCH(bool, serverAnswers);
        const QUrl root = serverAnswers ? m_root : QUrl(u"http://127.0.0.1:1"_s);
        HttpMapTileSource source(setupAt(root));
        LogCapture log;

        // Zoom 3 has eight columns: 9 is outside the world.
        const QImage missing = QCoro::waitFor(source.tile({3, 9, 2}));
        const QImage missingToo = QCoro::waitFor(source.tile({3, 10, 2}));

        QVERIFY(missing.isNull());
        QVERIFY(missingToo.isNull());
        QCOMPARE(source.counts(), (Counts{.failed = 2}));
        QCOMPARE(log.linesStartingWith(u"[Map] "_s).size(), 1);
        QVERIFY(log.linesStartingWith(u"[Map] "_s).first().contains(u"3/9/2"_s));
    }

    void aFailureAfterGoodTilesIsLoggedAgain()
    {
        HttpMapTileSource source(setupAt(m_root));
        LogCapture log;
        QVERIFY(QCoro::waitFor(source.tile({3, 9, 2})).isNull());
        QVERIFY(!QCoro::waitFor(source.tile({3, 1, 2})).isNull());
        QVERIFY(QCoro::waitFor(source.tile({3, 10, 2})).isNull());
        QCOMPARE(log.linesStartingWith(u"[Map] "_s).size(), 2);
    }

    void tileSettingsFromFileThenEnvironment()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"settings.ini"_s);
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(u"map/tileServerUrl"_s, u"http://tiles.example.org"_s);
            file.setValue(u"map/tileAttribution"_s, u"Example tiles"_s);
        }
        qputenv("TRABBET_TILE_SERVER_URL", "http://127.0.0.1:8080");
        const BuildSettings settings = BuildSettings::load(path);
        qunsetenv("TRABBET_TILE_SERVER_URL");
        QCOMPARE(settings.tileServerUrl, u"http://127.0.0.1:8080"_s);
        QCOMPARE(settings.tileAttribution, u"Example tiles"_s);

        const BuildSettings defaults = BuildSettings::load(folder.filePath(u"none.ini"_s));
        QVERIFY(defaults.tileServerUrl.isEmpty());
        QVERIFY(!defaults.tileAttribution.isEmpty());
    }

    void theSettingsPickTheTileSource()
    {
        BuildSettings settings;
        const auto drawn = MapTileSourceFactory::create(settings, m_cache.path());
        QVERIFY(dynamic_cast<DrawnMapTileSource *>(drawn.get()));
        QVERIFY(drawn->attribution().isEmpty());

        settings.tileServerUrl = m_root.toString();
        settings.tileAttribution = u"Local tiles"_s;
        const auto served = MapTileSourceFactory::create(settings, m_cache.path());
        const auto *http = dynamic_cast<HttpMapTileSource *>(served.get());
        QVERIFY(http);
        QCOMPARE(http->tileUrl({1, 0, 1}), m_root.resolved(QUrl(u"/1/0/1.png"_s)));
        QCOMPARE(served->attribution(), u"Local tiles"_s);
    }

    void aTileServerAddressMustBeAWebAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("usable");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("http") << u"http://127.0.0.1:8080"_s << true;
        QTest::newRow("a file") << u"file:///tmp/tiles"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
    }
    void aTileServerAddressMustBeAWebAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        BuildSettings settings;
        settings.supabaseAnonKey = u"key"_s;
        settings.supabaseUrl = u"http://127.0.0.1:54321"_s;
        settings.tileServerUrl = url;
        const QStringList problems = settings.problems();
        QCOMPARE(problems.isEmpty(), usable);
        if (!usable)
            QVERIFY(problems.first().contains(u"tile server"_s));
    }
};

QTEST_GUILESS_MAIN(TestMapTiles)
#include "tst_map_tiles.moc"
