// The SQL builder: the only names in a statement's text are those of the schema catalogue (which
// exposes plain identifiers alone) and the builder's own, and every value a request carries is
// bound, never written into the text, whatever it holds.

#include "http_request.h"
#include "source_tree.h"
#include "sql_statement.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// In every value below, so that a value that reached the text would be seen there.
constexpr QLatin1StringView marker("zq");

const QStringList tripColumns{u"id"_s, u"plate"_s, u"driver_phone"_s, u"company_id"_s};

// A schema as the catalogue query describes it, with names a plain identifier would not be.
SchemaCatalogue catalogue()
{
    QFile file(sourceTreePath(u"tests/data/server/schema-catalogue.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(file.fileName()));
    const auto read = SchemaCatalogue::fromJson(file.readAll());
    if (!read)
        qFatal("The test catalogue does not read");
    return *read;
}

std::optional<TableQuery> parsedQuery(const QByteArray &queryString)
{
    HttpRequest request;
    request.query = queryString;
    ApiError error;
    return QueryGrammar::parse(request.queryItems(), &error);
}

// The names the text quotes as identifiers, undoubled.
QStringList quotedIdentifiers(const QString &text)
{
    static const QRegularExpression identifier(u"\"((?:[^\"]|\"\")*)\""_s);
    QStringList names;
    for (const QRegularExpressionMatch &match : identifier.globalMatch(text))
        names.append(match.captured(1).replace(u"\"\""_s, u"\""_s));
    return names;
}

// What every statement of the builder holds to: known names only, no value in the text, and as
// many numbered placeholders as bound values.
void verifyStatement(const SqlStatement &statement, const QStringList &knownNames)
{
    QVERIFY2(!statement.text.contains(marker, Qt::CaseInsensitive), qPrintable(statement.text));
    for (const QString &name : quotedIdentifiers(statement.text)) {
        QVERIFY2(knownNames.contains(name) || name.startsWith(u"_trabbet_"_s),
                 qPrintable(u"%1 in %2"_s.arg(name, statement.text)));
    }
    const QByteArray numbered = statement.numberedText();
    QVERIFY(!numbered.contains('?'));
    const auto placeholder
        = [](qsizetype number) -> QByteArray { return "$" + QByteArray::number(number); };
    for (qsizetype i = 1; i <= statement.values.size(); ++i)
        QVERIFY(numbered.contains(placeholder(i)));
    QVERIFY(!numbered.contains(placeholder(statement.values.size() + 1)));
}

bool bindsMarker(const SqlStatement &statement)
{
    return std::any_of(statement.values.cbegin(), statement.values.cend(), [](const QVariant &v) {
        return v.toString().contains(marker, Qt::CaseInsensitive);
    });
}

} // namespace

class TestServerSqlStatement : public QObject
{
    Q_OBJECT

private:
    SchemaCatalogue m_catalogue = catalogue();

    [[nodiscard]] const TableInfo &trips() const { return *m_catalogue.table(u"trips"_s); }

private Q_SLOTS:
    void catalogueExposesPlainIdentifiersOnly()
    {
        QVERIFY(m_catalogue.table(u"trips"_s));
        QVERIFY(!m_catalogue.table(u"trips\"; DROP TABLE trips; --"_s));
        QCOMPARE(trips().columns, tripColumns);
        QVERIFY(!trips().hasColumn(u"Plate"_s));
        QVERIFY(!trips().hasColumn(u"x\"; DROP TABLE trips; --"_s));
        QVERIFY(m_catalogue.function(u"close_trip"_s, {u"p_trip_id"_s}));
        QVERIFY(!m_catalogue.function(u"close\"trip"_s, {u"p_trip_id"_s}));
        QCOMPARE(SchemaCatalogue::quoted(u"a\"b"_s), u"\"a\"\"b\""_s);
    }

    // A name the table lacks is refused wherever the query names it, before any SQL is made.
    void unknownColumnsRefused_data()
    {
        QTest::addColumn<QByteArray>("query");

        const QByteArray injected = "plate%22%3B%20DROP%20TABLE%20trips%3B%20--";
        QTest::newRow("filter") << injected + "=eq.1";
        // A quote inside a tree would unbalance it, which the grammar refuses before this.
        QTest::newRow("filter in a tree")
            << QByteArray("or=(id.eq.1,and(plate%3BDROP%20TABLE%20trips%3B--.eq.2))");
        QTest::newRow("select") << "select=id," + injected;
        QTest::newRow("order") << "order=id," + injected + ".desc";
        QTest::newRow("conflict columns") << "on_conflict=" + injected;
        QTest::newRow("another case") << QByteArray("Plate=eq.1");
        QTest::newRow("a column the catalogue left out") << QByteArray("select=x%22");
    }
    void unknownColumnsRefused()
    {
        QFETCH(QByteArray, query);

        const auto table = parsedQuery(query);
        QVERIFY(table);
        const auto error = TableStatements(trips(), u"authenticated"_s).checkQuery(*table);
        QVERIFY(error);
        QCOMPARE(error->status, 400);
        QCOMPARE(error->code, u"42703"_s);
    }

    void unknownBodyColumnsRefused()
    {
        const TableStatements statements(trips(), u"authenticated"_s);
        QVERIFY(!statements.checkBody(tripColumns));
        const auto error = statements.checkBody({u"plate"_s, u"plate\" = 'x'; --"_s});
        QVERIFY(error);
        QCOMPARE(error->status, 400);
    }

    // Values of every kind of filter, in reads, changes and deletions, are bound.
    void valuesBound_data()
    {
        QTest::addColumn<QByteArray>("query");

        QTest::newRow("quote") << QByteArray("plate=eq.zq%27%3B%20DROP%20TABLE%20trips%3B%20--");
        QTest::newRow("double quote") << QByteArray("plate=neq.zq%22%20OR%20%221%22%3D%221");
        QTest::newRow("placeholders") << QByteArray("plate=gt.zq%241%3F");
        QTest::newRow("backslash and quote") << QByteArray("plate=lte.zq%5C%27");
        QTest::newRow("parenthesis") << QByteArray("plate=lt.zq)%20OR%20(1%3D1");
        QTest::newRow("like") << QByteArray("plate=like.*zq%27*");
        QTest::newRow("ilike") << QByteArray("plate=ilike.zq%27--*");
        QTest::newRow("in") << QByteArray("plate=in.(a,%22zq%27%2C%7B%7D%22,NULL)");
        QTest::newRow("negated") << QByteArray("plate=not.eq.zq%27");
        QTest::newRow("in a tree")
            << QByteArray("or=(plate.eq.%22zq%27)%22,and(id.gte.1,driver_phone.eq.zq%24%24))");
        QTest::newRow("beside a range and an order")
            << QByteArray("select=id,plate&plate=eq.zq%27&order=plate.desc&limit=5&offset=1");
    }
    void valuesBound()
    {
        QFETCH(QByteArray, query);

        const auto table = parsedQuery(query);
        QVERIFY(table);
        const TableStatements statements(trips(), u"authenticated"_s);
        QVERIFY(!statements.checkQuery(*table));
        const Returning returning{true, tripColumns};
        const QList<SqlStatement> built{
            statements.select(*table, true, 1000),
            statements.update(*table, {u"plate"_s}, "{\"plate\":\"zq'\"}", returning),
            statements.remove(*table, returning)};
        for (const SqlStatement &statement : built) {
            verifyStatement(statement, tripColumns + QStringList{u"trips"_s});
            QVERIFY2(bindsMarker(statement), qPrintable(statement.text));
        }
    }

    // The rows and the places of each group's rows are bound; the names are the body's checked
    // columns and the conflict columns.
    void insertsBindTheirRows()
    {
        const TableStatements statements(trips(), u"authenticated"_s);
        const QByteArray rows = "[{\"plate\":\"zq'); DROP TABLE trips; --\"},{\"id\":2}]";
        const QList<InsertGroup> groups{{{u"plate"_s}, {1}}, {{u"id"_s}, {2}}};
        const SqlStatement insert = statements.insert(
            groups, rows, ConflictResolution::MergeDuplicates, {u"id"_s}, Returning{false, {}});
        verifyStatement(insert, tripColumns + QStringList{u"trips"_s});
        QCOMPARE(insert.values, (QVariantList{rows, QByteArray("{1}"), rows, QByteArray("{2}")}));
    }

    void functionArgumentsAreBound()
    {
        const FunctionInfo *close = m_catalogue.function(u"close_trip"_s, {u"p_trip_id"_s});
        QVERIFY(close);
        const QString arguments = u"{\"p_trip_id\":1,\"p_note\":\"zq'); DROP TABLE trips; --\"}"_s;
        const SqlStatement call = functionCall(*close, {u"p_trip_id"_s, u"p_note"_s}, arguments);
        verifyStatement(call, {u"close_trip"_s, u"p_trip_id"_s, u"p_note"_s});
        QCOMPARE(call.values, QVariantList{arguments});
    }

    void placeholdersNumberedOutsideLiterals()
    {
        SqlStatement statement;
        statement << u"SELECT '?', "_s;
        statement.bind(1) << u" + "_s;
        statement.bind(2);
        QCOMPARE(statement.numberedText(), QByteArray("SELECT '?', $1 + $2"));
    }
};

QTEST_GUILESS_MAIN(TestServerSqlStatement)
#include "tst_server_sql_statement.moc"
