/*
 * Checks the file that carries one dragged text from window to window: its content and rights
 * after a publish, how long a reader is offered it, and what a peek, a take and a clear leave
 * behind. Before a test runs, init() makes a new temporary folder and a virtual clock; bus() joins
 * the two, and writeFile() puts in content that publish() would not write. Time stands still until
 * a test advances the clock, so ages are exact. The last test leaves the virtual clock aside and
 * lets a second process publish into the temporary folder.
 */
#include "core/platform/desktop_drag_bus.h"
#include "virtual_clock.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The 250 ms are there to be compared: a publish that dropped the fraction of a second would show
// in "at".
const QDateTime publishedAt
    = QDateTime::fromString(u"2026-03-02T08:00:00.250Z"_s, Qt::ISODateWithMs);

} // namespace

// The drag file between windows: what a publish writes, what a reader is offered and for how
// long, and that a payload passes from one process to another through the user's own folder.
class TestDesktopDragBus : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<VirtualClock> m_clock;

    // Builds a new object for each call, so a test reads a payload through another object than the
    // one that published it.
    [[nodiscard]] DesktopDragBus bus() const { return DesktopDragBus(m_folder->path(), *m_clock); }

    // The file closes when the function returns, so the content is on disk before the caller reads
    // it.
    void writeFile(const QByteArray &content) const
    {
        QFile file(bus().filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private Q_SLOTS:
    // Qt Test runs this before each test and each data row. Replacing the old folder also deletes
    // it with the file left in it, so no payload reaches the next row.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_clock = std::make_unique<VirtualClock>(publishedAt);
    }

    void aPublishWritesTheTrimmedPayload()
    {
        bus().publish(u"  Terminal Noord  "_s, u" loc-7 "_s, u" 316 "_s, u" cmr "_s);

        QFile file(bus().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Comparing parsed objects is blind to the order of keys, so the order is checked on the
        // raw bytes further down. An additional key would fail here.
        QCOMPARE(QJsonDocument::fromJson(content).object(),
                 (QJsonObject{{u"kind"_s, u"location"_s},
                              {u"text"_s, u"Terminal Noord"_s},
                              {u"locationId"_s, u"loc-7"_s},
                              {u"driverPhone"_s, u"316"_s},
                              {u"source"_s, u"cmr"_s},
                              {u"at"_s, u"2026-03-02T08:00:00.250Z"_s}}));
        // Keys in the order of the payload, as another program may read them.
        QVERIFY(content.indexOf("\"kind\"") < content.indexOf("\"text\""));
        // On Unix Qt reports the current user's rights next to the owner's. They are masked out,
        // so what remains must be the owner's two bits with nothing for group or others.
        QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void aTextOfBlanksPublishesNothing()
    {
        bus().publish(u"Yard 5"_s, {}, {}, u"cmr"_s);
        // Trimmed, this text is empty. The publish must leave the earlier payload alone, neither
        // overwriting nor removing it.
        bus().publish(u"   "_s, {}, {}, u"cmr"_s);
        QCOMPARE(bus().peek().value_or(QVariantMap()).value(u"text"_s), u"Yard 5"_s);
    }

    void aPayloadIsOfferedFor600Seconds_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("offered");
        QTest::newRow("599 s") << 599 << true;
        QTest::newRow("601 s") << 601 << false;
    }
    void aPayloadIsOfferedFor600Seconds()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, offered);
        bus().publish(u"Yard 5"_s, {}, {}, u"cmr"_s);
        m_clock->advance(std::chrono::seconds(ageSeconds));

        QCOMPARE(bus().peek().has_value(), offered);
        // A peek leaves a fresh payload; an aged one is gone.
        QCOMPARE(QFile::exists(bus().filePath()), offered);
    }

    void aPayloadFromTheFutureIsFresh()
    {
        // The clock reads 08:00:00.250, so this payload is 59 min 59.75 s ahead and its age is
        // negative, which counts as below the limit.
        writeFile(R"({"text": "Yard 5", "at": "2026-03-02T09:00:00.000Z"})");
        QVERIFY(bus().peek());
    }

    void aPayloadWithoutATimeDoesNotAge()
    {
        writeFile(R"({"text": "Yard 5", "extra": 1})");
        m_clock->advance(std::chrono::hours(24 * 365));
        const std::optional<QVariantMap> payload = bus().peek();
        QVERIFY(payload);
        // A key that publish() does not write must come through the reading too. QVariant compares
        // numbers by value, so the stored number need not be an int.
        QCOMPARE(payload->value(u"extra"_s), QVariant(1));
    }

    // The rows fail at different depths: text that does not parse, JSON that is no object, and
    // objects without a usable text. Unlike an aged payload, none of them is removed by a reader.
    void whatIsNoPayloadStaysInPlace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("blank") << QByteArray("  \n");
        QTest::newRow("not JSON") << QByteArray("{\"text\": \"Ya");
        QTest::newRow("an array") << QByteArray(R"(["Yard 5"])");
        QTest::newRow("a number") << QByteArray("42");
        QTest::newRow("no text") << QByteArray(R"({"kind": "location"})");
        QTest::newRow("blank text") << QByteArray(R"({"text": "  "})");
    }
    void whatIsNoPayloadStaysInPlace()
    {
        QFETCH(QByteArray, content);
        writeFile(content);
        QVERIFY(!bus().peek());
        QVERIFY(!bus().take());
        QVERIFY(QFile::exists(bus().filePath()));
    }

    void aPayloadIsTakenOnce()
    {
        bus().publish(u"Yard 5"_s, {}, {}, u"cmr"_s);
        QCOMPARE(bus().take().value_or(QVariantMap()).value(u"text"_s), u"Yard 5"_s);
        QVERIFY(!bus().take());
        QVERIFY(!QFile::exists(bus().filePath()));
        // Clearing after the take meets a missing file, which must neither fail nor bring one into
        // being.
        bus().clear();
        QVERIFY(!QFile::exists(bus().filePath()));
    }

    // A later publish replaces the file whole, so the owner-only rights hold for it as well.
    void aLaterPublishReplacesTheFileWhole()
    {
        writeFile(R"({"text": "planted"})");
        // Writing into an existing file would keep these rights, so the last check tells a
        // replaced file from an overwritten one.
        QFile::setPermissions(bus().filePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadOther);
        bus().publish(u"Yard 5"_s, {}, {}, u"cmr"_s);
        QCOMPARE(bus().peek().value_or(QVariantMap()).value(u"text"_s), u"Yard 5"_s);
        QVERIFY(!(QFile::permissions(bus().filePath()) & QFileDevice::ReadOther));
    }

    void noFolderCarriesNothing()
    {
        const DesktopDragBus nowhere(QString(), *m_clock);
        nowhere.publish(u"Yard 5"_s, {}, {}, u"cmr"_s);
        QVERIFY(!nowhere.peek());
    }

    // Two windows are two processes: one publishes, this one takes.
    void aDragPassesBetweenProcesses()
    {
        const QString publisher = qEnvironmentVariable("TRABBET_DRAG_BUS_PUBLISHER");
        QVERIFY2(!publisher.isEmpty(), "TRABBET_DRAG_BUS_PUBLISHER is not set");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The publisher asks userRuntimeFolder() for its folder; this variable points it at the
        // temporary folder and keeps it off the user's own drag file.
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_folder->path());
        QProcess other;
        other.setProcessEnvironment(environment);
        other.start(publisher, {u"  Terminal Noord "_s});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        // The publisher returns 0 when its own peek finds the payload, 1 when it does not and 2
        // for a wrong number of arguments.
        QCOMPARE(other.exitCode(), 0);

        const QString path = m_folder->filePath(DesktopDragBus::fileName.toString());
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The other process stamped the payload with the system clock, so its age has to be
        // measured by the same clock and not by m_clock.
        SystemClock clock;
        const DesktopDragBus bus(m_folder->path(), clock);
        const std::optional<QVariantMap> payload = bus.take();
        QVERIFY(payload);
        QCOMPARE(payload->value(u"text"_s), u"Terminal Noord"_s);
        QCOMPARE(payload->value(u"source"_s), u"cmr"_s);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestDesktopDragBus)
#include "tst_desktop_drag_bus.moc"
