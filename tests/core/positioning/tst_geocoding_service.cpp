/*
 * Checks what GeocodingService asks a geocoder for a position and what it makes of the answer.
 * Answers are scripted on a ScriptedHttpServer, the service is given that server's URL, and
 * QCoro::waitFor turns the asynchronous lookup into a plain value to compare. A reply has to be
 * queued before the lookup that should get it. The tests share one network object, whose request
 * count shows whether anything was sent, while servers and services are local to a single test or
 * lookup. Failed lookups give empty results, and several tests also check whether a "[Geocoding] "
 * line was logged.
 */
#include "core/positioning/geocoding_service.h"
#include "log_capture.h"
#include "scripted_http_server.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Counts the requests that leave through it.
class CountingNetwork final : public QNetworkAccessManager
{
public:
    // Only ever grows, so a test has to compare it with a value read beforehand, not with a fixed
    // number.
    int requestCount = 0;

protected:
    // QNetworkAccessManager sends get, post and its other operations through this virtual method,
    // so one override sees them whatever call the service uses.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *body) override
    {
        // Counted before the request is passed on, so one that later fails or times out counts as
        // well.
        ++requestCount;
        return QNetworkAccessManager::createRequest(operation, request, body);
    }
};

} // namespace

// Qt Test calls a slot once for each row that the slot of the same name ending in _data has added.
// QFETCH finds the columns by name and type, so both have to agree between the two slots.
class TestGeocodingService : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is handed to each service by reference, so its count
    // carries over from one slot to the next.
    CountingNetwork m_network;

    // Runs one lookup at a fixed position against a fresh server holding a single reply. waitFor
    // keeps an event loop running until the coroutine has finished, so the local server and
    // service outlive the whole exchange.
    GeocodeHit lookUp(const QByteArray &answerBody, int status = 200)
    {
        ScriptedHttpServer server;
        server.enqueue(ScriptedReply::json(status, answerBody));
        GeocodingService service(m_network, server.baseUrl());
        return QCoro::waitFor(service.reverseLookup(51.9563, 4.0593));
    }

private Q_SLOTS:
    void asksTheReversePathOnce_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<QString>("expectedPosition");
        QTest::newRow("root") << QString() << 51.9563 << 4.0593 << u"/reverse"_s
                              << u"lat=51.9563&lon=4.0593"_s;
        // The slash that ends the base path must not be doubled: "/nominatim/" and "reverse" give
        // "/nominatim/reverse". An empty base path, as in the row above, still gives "/reverse".
        QTest::newRow("below a path") << u"/nominatim/"_s << 51.9563 << 4.0593
                                      << u"/nominatim/reverse"_s << u"lat=51.9563&lon=4.0593"_s;
        QTest::newRow("whole degrees keep .0")
            << QString() << 52.0 << -4.0 << u"/reverse"_s << u"lat=52.0&lon=-4.0"_s;
        // 0.1 + 0.2 needs all 17 digits to be read back as the same double, so rounding to fewer
        // digits would fail here. 0.0000001 is a value that general number formatting would write
        // as 1e-07.
        QTest::newRow("shortest exact form, never an exponent")
            << QString() << 0.1 + 0.2 << 0.0000001 << u"/reverse"_s
            << u"lat=0.30000000000000004&lon=0.0000001"_s;
    }

    void asksTheReversePathOnce()
    {
        QFETCH(QString, basePath);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, expectedPath);
        QFETCH(QString, expectedPosition);
        ScriptedHttpServer server;
        server.enqueue(ScriptedReply::json(200, R"({"display_name":"Maasvlakte"})"));
        QUrl base = server.baseUrl();
        base.setPath(basePath);
        GeocodingService service(m_network, base);

        const GeocodeHit hit = QCoro::waitFor(service.reverseLookup(latitude, longitude));

        QCOMPARE(hit.displayText, u"Maasvlakte"_s);
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path(), expectedPath);
        // The whole query is compared as one string, so adding, dropping or reordering a parameter
        // in the service fails every row.
        QCOMPARE(
            request.url.query(),
            expectedPosition
                + u"&format=json&addressdetails=1&namedetails=1&accept-language=en,nl,de,uk"_s);
        QCOMPARE(request.header("User-Agent"), QByteArray("TrabbetApp/1.0 (logistics-driver-app)"));
    }

    void readsAddressAndPlaceName_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("displayText");
        QTest::addColumn<QString>("placeName");

        // Street with house number, postcode with town, and country are three parts joined by ",
        // ". Once the address yields a text, display_name is not used.
        QTest::newRow("structured address")
            << QByteArray(R"({"address":{"road":"Maasvlakteweg","house_number":"12",
                 "postcode":"3199 LA","city":"Rotterdam","country":"Netherlands"},
                 "display_name":"ignored"})")
            << u"Maasvlakteweg 12, 3199 LA Rotterdam, Netherlands"_s << QString();
        QTest::newRow("country only")
            << QByteArray(R"({"address":{"country":"Netherlands"},"display_name":"a, b"})")
            << u"Netherlands"_s << QString();
        // "3199" is dropped because no town stands beside it, leaving the street and the country.
        QTest::newRow("postcode without a town is left out")
            << QByteArray(R"({"address":{"road":"Europaweg","postcode":"3199","country":"NL"}})")
            << u"Europaweg, NL"_s << QString();
        // Street and town each come from the first known member that is present: "pedestrian"
        // serves as the street, and "village" wins over "municipality". "industrial" does not
        // enter the address text but becomes the place name.
        QTest::newRow("first street and town member present")
            << QByteArray(R"({"address":{"pedestrian":"Plein","industrial":"Havens",
                 "village":"Rozenburg","municipality":"Rotterdam"}})")
            << u"Plein, Rozenburg"_s << u"Havens"_s;
        QTest::newRow("numbers as text")
            << QByteArray(R"({"address":{"road":"Weg","house_number":12,"postcode":3199,
                 "town":"Brielle"}})")
            << u"Weg 12, 3199 Brielle"_s << QString();
        // The name has seven parts, of which the first five are kept, each trimmed and joined
        // again with ", ". The line break inside the JSON string ends up in front of "Rotterdam"
        // and goes with the trimming.
        QTest::newRow("no address: display name cut to five parts")
            << QByteArray(R"({"display_name":"Delta Terminal, Maasvlakteweg ,Maasvlakte,
                 Rotterdam, South Holland, Netherlands, 3199 LA"})")
            << u"Delta Terminal, Maasvlakteweg, Maasvlakte, Rotterdam, South Holland"_s
            << QString();
        // With no more than five parts the text is not taken apart, so its odd blanks stay.
        // Trimming happens only when the name is cut.
        QTest::newRow("display name of five parts as it is")
            << QByteArray(R"({"display_name":" A , B,C,D,E"})") << u" A , B,C,D,E"_s << QString();
        QTest::newRow("empty address: display name")
            << QByteArray(R"({"address":{},"display_name":"Maasvlakte"})") << u"Maasvlakte"_s
            << QString();
        // A null member counts as absent, unlike a member of the wrong type, which spoils the
        // whole answer in unusableAnswerGivesEmptyHitAndLogLine.
        QTest::newRow("null members") << QByteArray(R"({"address":null,"namedetails":null,
                 "display_name":"Maasvlakte","name":null})")
                                      << u"Maasvlakte"_s << QString();
        QTest::newRow("nothing found")
            << QByteArray(R"({"error":"Unable to geocode"})") << QString() << QString();

        // Puts an answer together around the given namedetails object. The second argument adds
        // top-level members and has to bring its own leading comma: {"name":"7"} with ,"name":"ECT
        // Delta" gives {"display_name":"Maasvlakte","namedetails":{"name":"7"},"name":"ECT
        // Delta"}.
        const auto named
            = [](const QByteArray &nameDetails, const QByteArray &more = {}) -> QByteArray {
            return R"({"display_name":"Maasvlakte","namedetails":)" + nameDetails + more + "}";
        };
        QTest::newRow("name details") << named(R"({"name":"  Delta Terminal ","name:en":"Delta"})")
                                      << u"Maasvlakte"_s << u"Delta Terminal"_s;
        // A rejected "name" does not end the search: "12" is skipped and the next language variant
        // is tried.
        QTest::newRow("digits only passed over")
            << named(R"({"name":"12","name:nl":"Delta Terminal"})") << u"Maasvlakte"_s
            << u"Delta Terminal"_s;
        QTest::newRow("one letter passed over")
            << named(R"({"name":"D","name:uk":"Дельта"})") << u"Maasvlakte"_s << u"Дельта"_s;
        // The top-level name is reached here because "7", the only entry in the name details, is
        // rejected.
        QTest::newRow("top-level name") << named(R"({"name":"7"})", R"(,"name":"ECT Delta")")
                                        << u"Maasvlakte"_s << u"ECT Delta"_s;
        QTest::newRow("fleet base passed over for the address's business")
            << named(R"({"name":"База / Fleet North"})",
                     R"(,"address":{"warehouse":"Maasvlakte Distripark"})")
            << u"Maasvlakte"_s << u"Maasvlakte Distripark"_s;
        // "commercial" wins although it stands last in the JSON, so the service's own order
        // decides and not that of the answer. None of these members is part of an address text,
        // and without display_name that text stays empty.
        QTest::newRow("business members in order")
            << QByteArray(R"({"address":{"office":"Port Office","amenity":"Canteen",
                 "commercial":"Shop"}})")
            << QString() << u"Shop"_s;
    }

    void readsAddressAndPlaceName()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, displayText);
        QFETCH(QString, placeName);
        const GeocodeHit hit = lookUp(answer);
        QCOMPARE(hit.displayText, displayText);
        QCOMPARE(hit.placeName, placeName);
    }

    // The rows vary case, surrounding blanks, the blanks around the slash and the position of the
    // word, since a match on the exact text would let most of them through.
    void fleetBasesAreNoPlaceNames_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name :
             {u"База"_s, u" base "_s, u"FLEET"_s, u"база / Схід"_s, u"база/Схід"_s,
              u"Base / West"_s, u"Old base / fleet yard"_s, u"Наш Автопарк"_s})
            QTest::newRow(qPrintable(name)) << name;
    }

    void fleetBasesAreNoPlaceNames()
    {
        QFETCH(QString, name);
        // Building the answer from objects leaves the quoting and encoding of the name to Qt. The
        // office is there as the fallback: getting "Port Office" proves that the name was passed
        // over and the search went on.
        const QJsonObject answer{{u"namedetails"_s, QJsonObject{{u"name"_s, name}}},
                                 {u"address"_s, QJsonObject{{u"office"_s, u"Port Office"_s}}}};
        QCOMPARE(lookUp(QJsonDocument(answer).toJson()).placeName, u"Port Office"_s);
    }

    // These bodies arrive with status 200 but have the wrong shape. Two of them carry a good
    // display_name, which is still not used: one member of the wrong type discards the whole
    // answer.
    void unusableAnswerGivesEmptyHitAndLogLine_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
        QTest::newRow("a list") << QByteArray(R"([{"display_name":"Maasvlakte"}])");
        QTest::newRow("address a text") << QByteArray(R"({"address":"Maasvlakteweg 12"})");
        QTest::newRow("name details a list")
            << QByteArray(R"({"display_name":"Maasvlakte","namedetails":["Delta"]})");
        QTest::newRow("a name that is an object")
            << QByteArray(R"({"display_name":"Maasvlakte","namedetails":{"name":{"en":"D"}}})");
    }

    void unusableAnswerGivesEmptyHitAndLogLine()
    {
        QFETCH(QByteArray, answer);
        // Has to exist before the lookup, or the line logged during it would be missed.
        const LogCapture log;
        QCOMPARE(lookUp(answer), GeocodeHit{});
        QCOMPARE(log.linesStartingWith(u"[Geocoding] "_s).size(), 1);
    }

    void refusalGivesEmptyHitSilently_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("too many requests") << 429;
        QTest::newRow("server error") << 500;
        QTest::newRow("not found") << 404;
    }

    // The body is a usable answer on purpose, so an empty hit can only come from the status.
    // Unlike a malformed answer, a refusal logs no line.
    void refusalGivesEmptyHitSilently()
    {
        QFETCH(int, status);
        const LogCapture log;
        QCOMPARE(lookUp(R"({"display_name":"Maasvlakte"})", status), GeocodeHit{});
        QVERIFY(log.linesStartingWith(u"[Geocoding] "_s).isEmpty());
    }

    // The limit of 300 ms passed here lies well below the reply's delay of 3 s, so the lookup has
    // to give up by itself.
    void slowGeocoderGivesEmptyHitAfterTheLimit()
    {
        ScriptedHttpServer server;
        ScriptedReply slow = ScriptedReply::json(200, R"({"display_name":"Maasvlakte"})");
        slow.delay = 3s;
        server.enqueue(slow);
        GeocodingService service(m_network, server.baseUrl());
        const LogCapture log;
        QElapsedTimer elapsed;
        elapsed.start();

        QCOMPARE(QCoro::waitFor(service.reverseLookup(51.9, 4.0, 300ms)), GeocodeHit{});
        // The lower bound leaves 50 ms for timers that fire a little early. The upper one stays
        // below the default limit of 2 s, so a service that ignored the passed limit would fail.
        QVERIFY(elapsed.elapsed() >= 250);
        QVERIFY(elapsed.elapsed() < 2000);
        QCOMPARE(log.linesStartingWith(u"[Geocoding] "_s).size(), 1);
    }

    void defaultLimitIsTwoSeconds()
    {
        ScriptedHttpServer server;
        ScriptedReply hang;
        hang.hang = true;
        server.enqueue(hang);
        GeocodingService service(m_network, server.baseUrl());
        QElapsedTimer elapsed;
        elapsed.start();
        // No limit is passed, so the default applies. The window of 1900 to 2900 ms allows for
        // early timers and a slow machine, and the message shows the measured time.
        QCOMPARE(QCoro::waitFor(service.reverseAddress(51.9, 4.0)), QString());
        QVERIFY2(elapsed.elapsed() >= 1900 && elapsed.elapsed() < 2900,
                 qPrintable(QString::number(elapsed.elapsed())));
    }

    void unreachableGeocoderGivesEmptyHit()
    {
        // Held by pointer so that it can be destroyed before the lookup. Its URL then names an
        // address where a server did listen but no longer does.
        auto gone = std::make_unique<ScriptedHttpServer>();
        const QUrl address = gone->baseUrl();
        gone.reset();
        GeocodingService service(m_network, address);
        const LogCapture log;
        QCOMPARE(QCoro::waitFor(service.reverseLookup(51.9, 4.0)), GeocodeHit{});
        QCOMPARE(log.linesStartingWith(u"[Geocoding] "_s).size(), 1);
    }

    // The answer also holds a place name, "Delta Terminal", which must not show up in the plain
    // address.
    void reverseAddressIsTheAddressText()
    {
        ScriptedHttpServer server;
        server.enqueue(
            ScriptedReply::json(200, R"({"address":{"road":"Maasvlakteweg","country":"Netherlands"},
                     "namedetails":{"name":"Delta Terminal"}})"));
        GeocodingService service(m_network, server.baseUrl());
        QCOMPARE(QCoro::waitFor(service.reverseAddress(51.9563, 4.0593)),
                 u"Maasvlakteweg, Netherlands"_s);
    }

    void everyLookupAsksAgain()
    {
        ScriptedHttpServer server;
        // A default reply instead of a queued one, because the same server has to answer twice.
        server.setDefaultReply(ScriptedReply::json(200, R"({"display_name":"Maasvlakte"})"));
        GeocodingService service(m_network, server.baseUrl());
        QCOMPARE(QCoro::waitFor(service.reverseLookup(51.9563, 4.0593)).displayText,
                 u"Maasvlakte"_s);
        QCOMPARE(QCoro::waitFor(service.reverseLookup(51.9563, 4.0593)).displayText,
                 u"Maasvlakte"_s);
        // Two requests for the same position show that the first answer is not kept and reused.
        QCOMPARE(server.requests().size(), 2);
    }

    void withoutGeocoderNothingLeavesTheMachine()
    {
        // Earlier slots have already sent requests through the shared network, so only the
        // difference from this reading means anything.
        const int before = m_network.requestCount;
        GeocodingService service(m_network, QUrl());
        QVERIFY(!service.isConfigured());
        QCOMPARE(QCoro::waitFor(service.reverseLookup(51.9563, 4.0593)), GeocodeHit{});
        QCOMPARE(QCoro::waitFor(service.reverseAddress(51.9563, 4.0593)), QString());
        QCOMPARE(m_network.requestCount, before);

        // The same lookup with a geocoder does go out through this network.
        lookUp(R"({"display_name":"Maasvlakte"})");
        // Without this counter-check the unchanged count above would also hold if the service did
        // not use m_network at all.
        QCOMPARE(m_network.requestCount, before + 1);
    }
};

// Provides a QCoreApplication, and with it the event loop that network and coroutines need,
// without a GUI. The .moc include after it is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestGeocodingService)
#include "tst_geocoding_service.moc"
