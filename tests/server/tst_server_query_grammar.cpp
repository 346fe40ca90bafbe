// The REST query grammar over query strings as clients send them: filters and their logic trees,
// select lists, orders and row ranges read into what they mean, and malformed ones refused with
// a client error that says where.

#include "http_request.h"
#include "query_grammar.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The list is indexed by the enumerator's integer value, so its order has to follow the
// declaration of FilterOperator. An operator inserted in the middle of the enum would shift each
// later name here and make correct parses look wrong.
QString operatorName(FilterOperator op)
{
    static const QStringList names{u"eq"_s,  u"neq"_s,  u"gt"_s,    u"gte"_s, u"lt"_s,
                                   u"lte"_s, u"like"_s, u"ilike"_s, u"in"_s,  u"is"_s};
    return names.at(int(op));
}

// A filter written back in one unambiguous form: "[!]column op value", a list as [a|b], a group
// as [!]all(...) or [!]any(...).
QString writtenOut(const FilterNode &node)
{
    // This prefix is used by the group branch only; a condition keeps its own negated flag, which
    // the last return reads instead. Thus c.not.eq.3 is written as "!c eq 3" from
    // condition.negated, while not.or=(...) gets its mark from node.negated.
    const QString negation = node.negated ? u"!"_s : QString();
    if (node.kind != FilterNode::Kind::Condition) {
        QStringList children;
        for (const FilterNode &child : node.children)
            children.append(writtenOut(child));
        const QString kind = node.kind == FilterNode::Kind::All ? u"all"_s : u"any"_s;
        return negation + kind + u'(' + children.join(u", "_s) + u')';
    }
    const FilterCondition &condition = node.condition;
    // An "in" condition holds its items in values and leaves value out of the text; the other
    // operators are written from value alone. An empty list joins to nothing, so in.() comes out
    // as [].
    const QString value = condition.op == FilterOperator::In
        ? u'[' + condition.values.join(u'|') + u']'
        : condition.value;
    return (condition.negated ? u"!"_s : QString()) + condition.column + u' '
        + operatorName(condition.op) + u' ' + value;
}

// Top-level filters are joined with "; " and group members with ", ", so a plain list of filters
// can't be mistaken for the contents of one group in the expected strings.
QString writtenOut(const QList<FilterNode> &filters)
{
    QStringList written;
    for (const FilterNode &node : filters)
        written.append(writtenOut(node));
    return written.join(u"; "_s);
}

QString writtenOut(const QList<OrderTerm> &order)
{
    QStringList written;
    for (const OrderTerm &term : order) {
        QString item = term.column + (term.descending ? u" desc"_s : u" asc"_s);
        // nullsFirst has three states: unset writes nothing, true writes "nulls first" and false
        // writes "nulls last". The outer test asks whether it is set, and only then is the flag
        // itself read.
        if (term.nullsFirst)
            item += *term.nullsFirst ? u" nulls first"_s : u" nulls last"_s;
        written.append(item);
    }
    return written.join(u", "_s);
}

// Runs the raw bytes through HttpRequest::queryItems() before the grammar sees them, so the rows
// cover splitting and percent-decoding together with parsing. An empty result means the query was
// refused, with the reason left in error.
std::optional<TableQuery> parsed(const QByteArray &queryString, ApiError *error)
{
    HttpRequest request;
    request.query = queryString;
    return QueryGrammar::parse(request.queryItems(), error);
}

// A logic tree of the given depth: and(and(...(a.eq.1)...)).
QByteArray nestedGroups(int depth)
{
    // The "and=(" parameter is itself the first level, so only depth - 1 inner groups are added. A
    // depth of 3 gives and=(and(and(a.eq.1))), and a depth of 1 gives and=(a.eq.1).
    return "and=(" + QByteArray("and(").repeated(depth - 1) + "a.eq.1"
        + QByteArray(")").repeated(depth - 1) + ")";
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once per row of the
// slot with the same name plus _data. Renaming one of such a pair without the other parts the test
// from its rows.
class TestServerQueryGrammar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("filters");

        // The explicit QByteArray matters: Qt Test would store a bare string literal as a QString,
        // which doesn't match the type declared for the column.
        QTest::newRow("equal") << QByteArray("phone=eq.380501234567") << u"phone eq 380501234567"_s;
        QTest::newRow("negated") << QByteArray("status=not.eq.done") << u"!status eq done"_s;
        QTest::newRow("each comparison") << QByteArray("a=neq.1&b=gt.2&c=gte.3&d=lt.4&e=lte.5")
                                         << u"a neq 1; b gt 2; c gte 3; d lt 4; e lte 5"_s;
        // Only the first dot ends the operator; the ones after it belong to the value, so
        // AA.1234.BB stays whole.
        QTest::newRow("dots in the value")
            << QByteArray("plate=eq.AA.1234.BB") << u"plate eq AA.1234.BB"_s;
        // The dot after the operator is what makes an empty value valid; the same filter without
        // it, as in phone=eq, is refused below.
        QTest::newRow("empty value") << QByteArray("note=eq.") << u"note eq "_s;
        // The value contains an escaped & and =. They survive only if the query is split into
        // items before it is percent-decoded; the other way round the value would be cut at the &.
        QTest::newRow("escaped value")
            << QByteArray("name=eq.%D0%9A%D0%B8%D1%97%D0%B2%20%26%3D") << u"name eq Київ &="_s;
        // Clients write * as the wildcard because % has to be escaped in a URL; the parsed value
        // already holds the SQL form, %abc%.
        QTest::newRow("like with wildcards")
            << QByteArray("name=like.*abc*") << u"name like %abc%"_s;
        QTest::newRow("ilike") << QByteArray("name=ilike.A*") << u"name ilike A%"_s;
        QTest::newRow("in") << QByteArray("status=in.(open,closed)")
                            << u"status in [open|closed]"_s;
        // Without the C++ escapes the list is ("a,b","c\"d",e). Quotes keep the comma inside the
        // first item and the backslash keeps a quote inside the second, which leaves three items:
        // a,b then c"d then e.
        QTest::newRow("in with quoted items")
            << QByteArray("status=in.(\"a,b\",\"c\\\"d\",e)") << u"status in [a,b|c\"d|e]"_s;
        QTest::newRow("in nothing") << QByteArray("status=in.()") << u"status in []"_s;
        QTest::newRow("not in") << QByteArray("status=not.in.(a)") << u"!status in [a]"_s;
        QTest::newRow("is null") << QByteArray("ended_at=is.null") << u"ended_at is null"_s;
        QTest::newRow("is not true") << QByteArray("flag=not.is.true") << u"!flag is true"_s;
        QTest::newRow("or") << QByteArray("or=(a.eq.1,b.eq.2)") << u"any(a eq 1, b eq 2)"_s;
        // Inside a tree a nested group is written or(...) without the equals sign, and a condition
        // puts its column before the operator, with "not" between the two.
        QTest::newRow("and with a nested or") << QByteArray("and=(a.eq.1,or(b.eq.2,c.not.eq.3))")
                                              << u"all(a eq 1, any(b eq 2, !c eq 3))"_s;
        QTest::newRow("negated group")
            << QByteArray("not.or=(a.eq.1,b.is.null)") << u"!any(a eq 1, b is null)"_s;
        QTest::newRow("negated group inside") << QByteArray("and=(not.and(a.eq.1,b.eq.2),c.eq.3)")
                                              << u"all(!all(a eq 1, b eq 2), c eq 3)"_s;
        // Quoted parentheses must not count towards nesting: the last condition lists "(" and ")"
        // as plain items. The comma in "x,y" likewise must not split the tree into another member.
        QTest::newRow("quoted values in a tree")
            << QByteArray("or=(name.eq.\"x,y\",name.eq.\"q\\\"z\",name.in.(\"(\",\")\"))")
            << u"any(name eq x,y, name eq q\"z, name in [(|)])"_s;
        // Eight levels is the accepted limit. The refused rows try nine, so both sides of the
        // boundary are held and a change of the limit has to touch both.
        QTest::newRow("deepest tree allowed")
            << nestedGroups(8) << u"all(all(all(all(all(all(all(all(a eq 1))))))))"_s;
        // select and limit have meanings of their own and must not turn into filters on columns of
        // those names; the remaining filters keep the order of the query.
        QTest::newRow("filters beside the other parameters")
            << QByteArray("select=id&a=eq.1&limit=1&b=is.false") << u"a eq 1; b is false"_s;
    }
    void filters()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, filters);

        ApiError error;
        const auto table = parsed(query, &error);
        // On an unexpected refusal this prints the parser's own error and leaves the test, so
        // table is not dereferenced while empty below.
        QVERIFY2(table, qPrintable(error.message + u' ' + error.details));
        QCOMPARE(writtenOut(table->filters), filters);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("message");

        QTest::newRow("no operator")
            << QByteArray("phone=380501234567") << u"failed to parse filter"_s;
        QTest::newRow("operator without a value")
            << QByteArray("phone=eq") << u"failed to parse filter"_s;
        // Once "not" is taken off, what remains is "eq" with no dot and no value, so it fails like
        // the row above.
        QTest::newRow("negation alone")
            << QByteArray("phone=not.eq") << u"failed to parse filter"_s;
        QTest::newRow("unknown operator")
            << QByteArray("phone=regex.1") << u"unknown filter operator"_s;
        QTest::newRow("operator of another case")
            << QByteArray("phone=EQ.1") << u"unknown filter operator"_s;
        QTest::newRow("in without parentheses")
            << QByteArray("status=in.a,b") << u"\"in\" takes a list in parentheses"_s;
        // Two parentheses open and one closes. The text still starts with ( and ends with ), so
        // looking at its ends alone would not catch this.
        QTest::newRow("in unbalanced")
            << QByteArray("status=in.(a,(b)") << u"unbalanced quotes or parentheses"_s;
        QTest::newRow("in unterminated quote")
            << QByteArray("status=in.(\"a)") << u"unbalanced quotes or parentheses"_s;
        // The quote after a ends that item, yet b follows where a comma or the end of the list is
        // due. A quote meant as part of the value needs a backslash.
        QTest::newRow("in quote inside a quoted value")
            << QByteArray("status=in.(\"a\"b\"c\")") << u"unescaped quote inside a quoted value"_s;
        QTest::newRow("is something else")
            << QByteArray("flag=is.maybe") << u"\"is\" takes null, true, false or unknown"_s;
        QTest::newRow("tree without parentheses")
            << QByteArray("or=a.eq.1") << u"a logic tree takes a list in parentheses"_s;
        QTest::newRow("empty tree")
            << QByteArray("or=()") << u"a logic tree takes a non-empty list in parentheses"_s;
        QTest::newRow("tree unbalanced")
            << QByteArray("or=(a.eq.1,and(b.eq.2)") << u"unbalanced quotes or parentheses"_s;
        // The first group closes after a.eq.1, before the text ends, although the last character
        // is a parenthesis too. The nesting depth has to be followed along the whole text.
        QTest::newRow("tree closed early")
            << QByteArray("or=(a.eq.1),b.eq.2)") << u"unbalanced quotes or parentheses"_s;
        QTest::newRow("tree item without a column")
            << QByteArray("or=(eq1,b.eq.2)") << u"failed to parse logic tree"_s;
        QTest::newRow("tree item with an unknown operator")
            << QByteArray("and=(a.nope.1)") << u"unknown filter operator"_s;
        QTest::newRow("tree too deep") << nestedGroups(9) << u"logic tree nested too deeply"_s;
        QTest::newRow("unknown order modifier")
            << QByteArray("order=id.sideways") << u"unknown order modifier"_s;
        QTest::newRow("negative limit")
            << QByteArray("limit=-1") << u"\"limit\" must be a whole number of zero or more"_s;
        QTest::newRow("limit not a number")
            << QByteArray("limit=ten") << u"\"limit\" must be a whole number of zero or more"_s;
        // Twenty digits exceed the range of qint64, whose largest value has nineteen. Such a
        // number is refused, not clamped or wrapped.
        QTest::newRow("limit too large") << QByteArray("limit=99999999999999999999")
                                         << u"\"limit\" must be a whole number of zero or more"_s;
        QTest::newRow("fractional offset")
            << QByteArray("offset=1.5") << u"\"offset\" must be a whole number of zero or more"_s;
        // %00 becomes a NUL byte only after decoding, so the check has to look at decoded text.
        // The next row holds column names to the same rule.
        QTest::newRow("NUL in a value")
            << QByteArray("a=eq.x%00y") << u"NUL characters are not allowed"_s;
        QTest::newRow("NUL in a name")
            << QByteArray("a%00b=eq.1") << u"NUL characters are not allowed"_s;
    }
    void refused()
    {
        QFETCH(QByteArray, query);
        QFETCH(QString, message);

        // Each refusal shares the status and code, so the message is what tells the reasons apart.
        // It is compared exactly, which means rewording one in the parser must be matched in the
        // rows.
        ApiError error;
        QVERIFY(!parsed(query, &error));
        QCOMPARE(error.status, 400);
        QCOMPARE(error.code, u"PGRST100"_s);
        QCOMPARE(error.message, message);
    }

    void selectsAndOrders_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QStringList>("select");
        QTest::addColumn<QString>("order");

        // An absent select and an empty one both read as the single item "*", so callers get a
        // non-empty list in either case.
        QTest::newRow("nothing asked") << QByteArray() << QStringList{u"*"_s} << QString();
        QTest::newRow("empty select") << QByteArray("select=") << QStringList{u"*"_s} << QString();
        QTest::newRow("select list")
            << QByteArray("select=id,%20plate%20,driver_phone")
            << QStringList{u"id"_s, u"plate"_s, u"driver_phone"_s} << QString();
        QTest::newRow("plain order")
            << QByteArray("order=id") << QStringList{u"*"_s} << u"id asc"_s;
        // The null placement is independent of the direction: note.nullsfirst names no direction
        // and so falls back to ascending. With no null modifier, as in id.asc, the placement stays
        // unset.
        QTest::newRow("order with modifiers")
            << QByteArray("order=created_at.desc.nullslast,id.asc,note.nullsfirst")
            << QStringList{u"*"_s} << u"created_at desc nulls last, id asc, note asc nulls first"_s;
        // A repeated order replaces the earlier one and is not appended to it; the term for a is
        // gone.
        QTest::newRow("the last order wins")
            << QByteArray("order=a&order=b.desc") << QStringList{u"*"_s} << u"b desc"_s;
    }
    void selectsAndOrders()
    {
        QFETCH(QByteArray, query);
        QFETCH(QStringList, select);
        QFETCH(QString, order);

        ApiError error;
        const auto table = parsed(query, &error);
        QVERIFY(table);
        QCOMPARE(table->select, select);
        QCOMPARE(writtenOut(table->order), order);
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("query");
        // The optional keeps "not given" apart from zero: limit=0 asks for no rows, while a
        // missing limit sets no bound.
        QTest::addColumn<std::optional<qint64>>("limit");
        QTest::addColumn<std::optional<qint64>>("offset");

        QTest::newRow("none") << QByteArray("a=eq.1") << std::optional<qint64>()
                              << std::optional<qint64>();
        QTest::newRow("limit") << QByteArray("limit=10") << std::optional<qint64>(10)
                               << std::optional<qint64>();
        QTest::newRow("zero rows")
            << QByteArray("limit=0") << std::optional<qint64>(0) << std::optional<qint64>();
        QTest::newRow("limit and offset") << QByteArray("limit=25&offset=50")
                                          << std::optional<qint64>(25) << std::optional<qint64>(50);
        // This is the largest qint64, so the top of the range is accepted without overflow.
        QTest::newRow("largest") << QByteArray("offset=9223372036854775807")
                                 << std::optional<qint64>()
                                 << std::optional<qint64>(9223372036854775807);
    }
    void ranges()
    {
        QFETCH(QByteArray, query);
        QFETCH(std::optional<qint64>, limit);
        QFETCH(std::optional<qint64>, offset);

        ApiError error;
        const auto table = parsed(query, &error);
        QVERIFY(table);
        QCOMPARE(table->limit, limit);
        QCOMPARE(table->offset, offset);
    }

    // Every name that reaches SQL is among those checked against the schema: the filter columns
    // deep in a tree, the select list, the order and the conflict columns.
    void namedColumns()
    {
        ApiError error;
        const auto table = parsed("select=id,plate&or=(a.eq.1,and(b.eq.2,not.or(c.is.null)))"
                                  "&d=in.(x)&order=e.desc&on_conflict=f,g&columns=%22h%22",
                                  &error);
        QVERIFY(table);
        // The lists are compared in order: select first, then filters with trees walked from left
        // to right, then order, then conflict columns. The column h is absent here because
        // "columns" is kept in its own list, checked below with its %22 quotes removed.
        const QStringList expected{u"id"_s, u"plate"_s, u"a"_s, u"b"_s, u"c"_s,
                                   u"d"_s,  u"e"_s,     u"f"_s, u"g"_s};
        QCOMPARE(table->namedColumns(), expected);
        QCOMPARE(table->columns, QStringList{u"h"_s});
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// has to follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerQueryGrammar)
#include "tst_server_query_grammar.moc"
