#include "core/platform/sqlite_preference_store.h"
#include "memory_preference_store.h"
#include "temp_preference_store.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPreferenceStore : public QObject
{
    Q_OBJECT

private:
    // Runs one statement on the store file beside the store; the first column of its first row.
    static QString rawRow(const QString &path, const QString &sql)
    {
        QString result;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw"_s);
            raw.setDatabaseName(path);
            if (raw.open()) {
                QSqlQuery query(raw);
                if (query.exec(sql) && query.next())
                    result = query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(u"raw"_s);
        return result;
    }

    // The same contract holds for the file store and the in-memory double.
    void roundTrips(PreferenceStore &store)
    {
        const QString oddKey = u"a/b:c d ü\"'%_"_s;
        QVERIFY(store.setString(oddKey, u"текст"_s));
        QVERIFY(store.setBool(u"flag"_s, true));
        QVERIFY(store.setInt(u"count"_s, -7'000'000'000LL));
        QVERIFY(store.setStringList(u"list"_s, {u"x"_s, u""_s, u"y,z"_s}));

        QCOMPARE(store.string(oddKey), u"текст"_s);
        QCOMPARE(store.boolean(u"flag"_s), true);
        QCOMPARE(store.integer(u"count"_s), -7'000'000'000LL);
        QCOMPARE(store.stringList(u"list"_s), QStringList({u"x"_s, u""_s, u"y,z"_s}));
        // Another type reads as absent, not converted.
        QCOMPARE(store.boolean(oddKey), std::nullopt);
        QCOMPARE(store.string(u"count"_s), std::nullopt);
        QCOMPARE(store.string(u"missing"_s), std::nullopt);
        QVERIFY(store.setString(u"empty"_s, QString()));
        QCOMPARE(store.string(u"empty"_s), u""_s);

        QVERIFY(store.remove(u"flag"_s));
        QCOMPARE(store.boolean(u"flag"_s), std::nullopt);

        QVERIFY(store.update(u"count"_s, [](const auto &current) {
            return std::optional<PreferenceStore::Value>(std::get<qint64>(*current) + 1);
        }));
        QCOMPARE(store.integer(u"count"_s), -6'999'999'999LL);
        QVERIFY(store.update(u"count"_s, [](const auto &) { return std::nullopt; }));
        QCOMPARE(store.integer(u"count"_s), std::nullopt);
    }

    void listsKeysByPrefix(PreferenceStore &store)
    {
        for (const QString &key :
             {u"pending_1"_s, u"pending_2"_s, u"pendingX"_s, u"Pending_3"_s, u"other"_s})
            QVERIFY(store.setString(key, key));
        // "_" and "%" are literal characters of a prefix, and case matters.
        QCOMPARE(store.keys(u"pending_"_s), QStringList({u"pending_1"_s, u"pending_2"_s}));
        QCOMPARE(store.keys().size(), 5);
    }

    // Every write of one change is stored, under the keys asked for and others.
    void updatesSeveralKeysAtOnce(PreferenceStore &store)
    {
        QVERIFY(store.setInt(u"from"_s, 5));
        QVERIFY(
            store.updateKeys({u"from"_s, u"absent"_s}, [](const PreferenceStore::Values &current) {
                const qint64 moved = std::get<qint64>(*current.value(u"from"_s));
                return PreferenceStore::Values{
                    {u"from"_s, std::nullopt},
                    {u"to"_s, PreferenceStore::Value(moved)},
                    {u"absent"_s, PreferenceStore::Value(!current.value(u"absent"_s))}};
            }));
        QCOMPARE(store.integer(u"from"_s), std::nullopt);
        QCOMPARE(store.integer(u"to"_s), 5);
        QCOMPARE(store.boolean(u"absent"_s), true);
    }

    void locksHaveOneHolder(PreferenceStore &store, PreferenceStore &sameStoreElsewhere)
    {
        std::unique_ptr<PreferenceStore::Lock> held = store.tryLock(u"replay"_s);
        QVERIFY(held);
        QVERIFY(!store.tryLock(u"replay"_s));
        QVERIFY(!sameStoreElsewhere.tryLock(u"replay"_s));
        QVERIFY(sameStoreElsewhere.tryLock(u"other"_s));
        held.reset();
        QVERIFY(sameStoreElsewhere.tryLock(u"replay"_s));
    }

private Q_SLOTS:
    void fileStoreUpdatesSeveralKeysAtOnce()
    {
        TempPreferenceStore temp;
        updatesSeveralKeysAtOnce(temp.store());
    }
    void memoryStoreUpdatesSeveralKeysAtOnce()
    {
        MemoryPreferenceStore store;
        updatesSeveralKeysAtOnce(store);
    }

    void fileLocksHaveOneHolderAmongTheStoresOfAFile()
    {
        TempPreferenceStore temp;
        SqlitePreferenceStore sameFile(temp.filePath());
        locksHaveOneHolder(temp.store(), sameFile);
    }
    void memoryLocksHaveOneHolder()
    {
        MemoryPreferenceStore store;
        locksHaveOneHolder(store, store);
    }

    // A value this program cannot decode (a kind written by a newer one) is neither shown as
    // absent to an update nor replaced.
    void updateOverAnUndecodableValueChangesNothing()
    {
        TempPreferenceStore temp;
        QVERIFY(temp.store().setString(u"k"_s, u"kept"_s));
        QCOMPARE(rawRow(temp.filePath(), u"UPDATE prefs SET kind = 'z' WHERE key = 'k'"_s),
                 QString());

        bool called = false;
        QVERIFY(!temp.store().update(u"k"_s, [&called](const auto &) {
            called = true;
            return std::optional<PreferenceStore::Value>(u"new"_s);
        }));
        QVERIFY(!called);
        QVERIFY(!temp.store().updateKeys({u"other"_s, u"k"_s}, [](const auto &) {
            return PreferenceStore::Values{{u"other"_s, PreferenceStore::Value(true)}};
        }));
        QCOMPARE(temp.store().boolean(u"other"_s), std::nullopt);
        QCOMPARE(
            rawRow(temp.filePath(), u"SELECT kind || '|' || value FROM prefs WHERE key = 'k'"_s),
            u"z|kept"_s);
    }

    void fileStoreRoundTrips()
    {
        TempPreferenceStore temp;
        roundTrips(temp.store());
    }
    void memoryStoreRoundTrips()
    {
        MemoryPreferenceStore store;
        roundTrips(store);
    }
    void fileStoreListsKeysByPrefix()
    {
        TempPreferenceStore temp;
        listsKeysByPrefix(temp.store());
    }
    void memoryStoreListsKeysByPrefix()
    {
        MemoryPreferenceStore store;
        listsKeysByPrefix(store);
    }

    void valuesSurviveReopening()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"prefs.sqlite"_s);
        {
            SqlitePreferenceStore store(path);
            QVERIFY(store.setStringList(u"k"_s, {u"1"_s}));
        }
        SqlitePreferenceStore reopened(path);
        QCOMPARE(reopened.stringList(u"k"_s), QStringList({u"1"_s}));
        QVERIFY(reopened.openProblem().isEmpty());
    }

    void corruptFileIsMovedAsideNotOverwritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"prefs.sqlite"_s);
        const QByteArray garbage(8192, 'x');
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        SqlitePreferenceStore store(path);
        QVERIFY(store.isOpen());
        QVERIFY(!store.openProblem().isEmpty());
        QVERIFY(store.setString(u"after"_s, u"ok"_s));
        QCOMPARE(store.string(u"after"_s), u"ok"_s);

        const QStringList aside = QDir(dir.path()).entryList({u"prefs.sqlite.corrupt-*"_s});
        QCOMPARE(aside.size(), 1);
        QFile kept(dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
    }

    void twoProcessesLoseNothing()
    {
        TempPreferenceStore temp;
        constexpr int perProcess = 150;
        const QString writer = qEnvironmentVariable("TRABBET_PREFS_WRITER");
        QVERIFY2(!writer.isEmpty(), "TRABBET_PREFS_WRITER is not set");
        QProcess first;
        QProcess second;
        first.start(writer, {temp.filePath(), u"a"_s, QString::number(perProcess)});
        second.start(writer, {temp.filePath(), u"b"_s, QString::number(perProcess)});
        QVERIFY(first.waitForFinished(60000));
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(temp.store().keys(u"a/"_s).size(), perProcess);
        QCOMPARE(temp.store().keys(u"b/"_s).size(), perProcess);
        const QStringList list = temp.store().stringList(u"shared/list"_s).value_or(QStringList());
        QCOMPARE(list.size(), 2 * perProcess);
        for (int i = 0; i < perProcess; ++i) {
            QVERIFY(list.contains(u"a-%1"_s.arg(i)));
            QVERIFY(list.contains(u"b-%1"_s.arg(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
