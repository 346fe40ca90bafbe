/*
 * Reads the decoded key and value pairs of a table request's query string into a TableQuery. One
 * Parser takes the pairs in order: parseItem fills a setting of the query or adds a filter, and
 * parseOperation reads the comparison of a plain filter as well as of a logic tree's leaf. Groups
 * recurse through parseTreeItem and parseGroup, with splitTopLevel and unquote cutting out their
 * items and values. The first refusal fills the shared ApiError and travels up as false or
 * nullopt, and the half-filled query is dropped.
 */
#include "query_grammar.h"

using namespace Qt::StringLiterals;

namespace {

// Deeper nesting of "and(...)" and "or(...)" is refused rather than recursed into.
constexpr int maxGroupDepth = 8;

std::optional<FilterOperator> operatorNamed(QStringView name)
{
    static const QList<QPair<QString, FilterOperator>> names{
        {u"eq"_s, FilterOperator::Eq},     {u"neq"_s, FilterOperator::Neq},
        {u"gt"_s, FilterOperator::Gt},     {u"gte"_s, FilterOperator::Gte},
        {u"lt"_s, FilterOperator::Lt},     {u"lte"_s, FilterOperator::Lte},
        {u"like"_s, FilterOperator::Like}, {u"ilike"_s, FilterOperator::Ilike},
        {u"in"_s, FilterOperator::In},     {u"is"_s, FilterOperator::Is}};
    for (const auto &[text, op] : names) {
        if (name == text)
            return op;
    }
    return std::nullopt;
}

// Holds nothing but the place for the error, so one instance serves the whole query string. The
// pointer must not be null, since fail writes through it without a check.
class Parser
{
public:
    explicit Parser(ApiError *error)
        : m_error(error)
    {
    }

    // Returns false in every case, so that a caller can refuse with one return statement; methods
    // that return an optional call it and then return nullopt. At most 80 characters of the
    // offending text go into the error.
    bool fail(const QString &message, QStringView near = {})
    {
        *m_error = ApiError::badQuery(
            message, near.isEmpty() ? QString() : u"near: "_s + near.left(80).toString());
        return false;
    }

    // Splits at the commas that stand outside double quotes and parentheses.
    std::optional<QList<QStringView>> splitTopLevel(QStringView text)
    {
        // The items are views into text, which must outlive them. For example a,"b,c",or(d,e)
        // gives three items: a, "b,c" with its quotes, and or(d,e).
        QList<QStringView> items;
        int depth = 0;
        bool inQuotes = false;
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (inQuotes) {
                // Skips the escaped character, so that \" does not end the quotes. After a
                // backslash at the very end the quotes count as still open, and the text is
                // refused below.
                if (c == u'\\')
                    ++i;
                else if (c == u'"')
                    inQuotes = false;
            } else if (c == u'"') {
                inQuotes = true;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                // Stops at a parenthesis that closes nothing. Counting on would let "a)(b" pass,
                // as its depth is back at zero by the end.
                if (--depth < 0)
                    break;
            } else if (c == u',' && depth == 0) {
                items.append(text.mid(start, i - start));
                start = i + 1;
            }
        }
        if (inQuotes || depth != 0) {
            fail(u"unbalanced quotes or parentheses"_s, text);
            return std::nullopt;
        }
        // The last item has no comma after it. So "a," gives two items, the second empty, and an
        // empty text gives one empty item.
        items.append(text.mid(start));
        return items;
    }

    // A value of a list or of a logic tree: "quoted", with \" and \\ as escapes, or as written.
    std::optional<QString> unquote(QStringView item)
    {
        if (!item.startsWith(u'"'))
            return item.toString();
        if (item.size() < 2 || !item.endsWith(u'"')) {
            fail(u"unterminated quoted value"_s, item);
            return std::nullopt;
        }
        QString value;
        for (qsizetype i = 1; i < item.size() - 1; ++i) {
            QChar c = item.at(i);
            if (c == u'\\') {
                if (++i >= item.size() - 1)
                    break;
                c = item.at(i);
            } else if (c == u'"') {
                fail(u"unescaped quote inside a quoted value"_s, item);
                return std::nullopt;
            }
            value.append(c);
        }
        return value;
    }

    // "(a,b,"c,d")": the values of an "in" filter.
    bool parseList(QStringView text, QStringList &values)
    {
        if (!text.startsWith(u'(') || !text.endsWith(u')') || text.size() < 2)
            return fail(u"\"in\" takes a list in parentheses"_s, text);
        const QStringView inner = text.mid(1, text.size() - 2);
        // "()" is an empty list. Splitting it would give one empty string instead.
        if (inner.isEmpty())
            return true;
        const auto items = splitTopLevel(inner);
        if (!items)
            return false;
        for (QStringView item : *items) {
            const auto value = unquote(item);
            if (!value)
                return false;
            values.append(*value);
        }
        return true;
    }

    // "[not.]op.value" after the column name; inside a logic tree values may be quoted.
    bool parseOperation(QStringView text, bool insideTree, FilterCondition &condition)
    {
        // For "not.eq.5" the first dot is at 3: the condition is negated, text becomes "eq.5" and
        // dot 2. Only one "not" is taken off, so "not.not.eq.5" fails as an unknown operator.
        qsizetype dot = text.indexOf(u'.');
        if (dot > 0 && text.left(dot) == u"not") {
            condition.negated = true;
            text = text.mid(dot + 1);
            dot = text.indexOf(u'.');
        }
        if (dot <= 0)
            return fail(u"failed to parse filter"_s, text);
        const auto op = operatorNamed(text.left(dot));
        if (!op)
            return fail(u"unknown filter operator"_s, text.left(dot));
        condition.op = *op;
        const QStringView rest = text.mid(dot + 1);
        if (*op == FilterOperator::In)
            return parseList(rest, condition.values);
        if (*op == FilterOperator::Is) {
            static const QStringList allowed{u"null"_s, u"true"_s, u"false"_s, u"unknown"_s};
            if (!allowed.contains(rest.toString()))
                return fail(u"\"is\" takes null, true, false or unknown"_s, rest);
            condition.value = rest.toString();
            return true;
        }
        // At the top level the parameter's end is the value's end, so commas and quotes are plain
        // data and eq."a" compares with the quotes included. In a tree a comma would end the item,
        // so a value may be quoted, and the quotes are taken off here.
        const auto value = insideTree ? unquote(rest) : std::optional<QString>(rest.toString());
        if (!value)
            return false;
        condition.value = *value;
        // As in the hosted service, "*" is the wildcard of like patterns in a URL.
        if (*op == FilterOperator::Like || *op == FilterOperator::Ilike)
            condition.value.replace(u'*', u'%');
        return true;
    }

    // "and(...)", "or(...)", "not.and(...)", "not.or(...)" or "column.[not.]op.value".
    bool parseTreeItem(QStringView item, int depth, FilterNode &node)
    {
        // "not." in front negates groups only; a single condition is negated after its column, as
        // in "age.not.eq.5".
        const bool negated = item.startsWith(u"not.");
        const QStringView group = negated ? item.mid(4) : item;
        for (const auto &[word, kind] : {std::pair{u"and"_s, FilterNode::Kind::All},
                                         std::pair{u"or"_s, FilterNode::Kind::Any}}) {
            // The parenthesis is part of the test, so that a column whose name merely begins with
            // the word, as in "order_no.eq.1", is read as a condition.
            if (group.startsWith(word) && group.mid(word.size()).startsWith(u'(')) {
                node.kind = kind;
                node.negated = negated;
                return parseGroup(group.mid(word.size()), depth + 1, node.children);
            }
        }
        const qsizetype dot = item.indexOf(u'.');
        if (dot <= 0)
            return fail(u"failed to parse logic tree"_s, item);
        node.condition.column = item.left(dot).toString();
        return parseOperation(item.mid(dot + 1), true, node.condition);
    }

    // "(item,item,...)"
    bool parseGroup(QStringView text, int depth, QList<FilterNode> &children)
    {
        // parseItem starts at depth 0 and the outermost group is at 1, so eight groups may stand
        // inside one another and the ninth is refused before it is split.
        if (depth > maxGroupDepth)
            return fail(u"logic tree nested too deeply"_s);
        if (text.size() < 3 || !text.startsWith(u'(') || !text.endsWith(u')'))
            return fail(u"a logic tree takes a non-empty list in parentheses"_s, text);
        const auto items = splitTopLevel(text.mid(1, text.size() - 2));
        if (!items)
            return false;
        for (QStringView item : *items) {
            FilterNode node;
            if (!parseTreeItem(item, depth, node))
                return false;
            children.append(std::move(node));
        }
        return true;
    }

    bool parseCount(const QString &text, std::optional<qint64> &into, const QString &name)
    {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok || value < 0)
            return fail(u"\"%1\" must be a whole number of zero or more"_s.arg(name), text);
        into = value;
        return true;
    }

    // "name.desc.nullslast,id" gives name descending with nulls last, then id ascending with
    // nullsFirst unset. When modifiers of one kind repeat, the last one counts.
    bool parseOrder(const QString &text, QList<OrderTerm> &order)
    {
        // A second "order" parameter replaces the first instead of adding to it.
        order.clear();
        for (const QString &item : text.split(u',')) {
            const QStringList parts = item.split(u'.');
            OrderTerm term{parts.first().trimmed(), false, std::nullopt};
            for (qsizetype i = 1; i < parts.size(); ++i) {
                const QString &modifier = parts.at(i);
                if (modifier == "asc"_L1 || modifier == "desc"_L1)
                    term.descending = modifier == "desc"_L1;
                else if (modifier == "nullsfirst"_L1 || modifier == "nullslast"_L1)
                    term.nullsFirst = modifier == "nullsfirst"_L1;
                else
                    return fail(u"unknown order modifier"_s, modifier);
            }
            order.append(term);
        }
        return true;
    }

    // An empty text gives a list of one empty string, which is why a blank "select" is handled
    // before this is called.
    static QStringList trimmedList(const QString &text)
    {
        QStringList items;
        for (const QString &item : text.split(u','))
            items.append(item.trimmed());
        return items;
    }

    bool parseItem(const QString &key, const QString &value, TableQuery &query)
    {
        if (key.contains(QChar(0)) || value.contains(QChar(0)))
            return fail(u"NUL characters are not allowed"_s);
        if (key == "select"_L1) {
            query.select = value.trimmed().isEmpty() ? QStringList{u"*"_s} : trimmedList(value);
            return true;
        }
        if (key == "order"_L1)
            return parseOrder(value, query.order);
        if (key == "limit"_L1)
            return parseCount(value, query.limit, key);
        if (key == "offset"_L1)
            return parseCount(value, query.offset, key);
        if (key == "on_conflict"_L1) {
            query.onConflict = trimmedList(value);
            return true;
        }
        if (key == "columns"_L1) {
            // Client libraries quote each name ("a","b").
            for (QString name : trimmedList(value)) {
                if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                    name = name.mid(1, name.size() - 2);
                query.columns.append(name);
            }
            return true;
        }
        FilterNode node;
        static const QStringList logicKeys{u"and"_s, u"or"_s, u"not.and"_s, u"not.or"_s};
        if (logicKeys.contains(key)) {
            // "or=(a,b)" is the tree item "or(a,b)" standing at the top.
            if (!value.startsWith(u'('))
                return fail(u"a logic tree takes a list in parentheses"_s, value);
            // The parser's views point into this string, so it has to live until parseTreeItem
            // returns; the node keeps copies of its own. "not.or=(a.eq.1,b.eq.2)" becomes
            // "not.or(a.eq.1,b.eq.2)".
            const QString tree = key + value;
            if (!parseTreeItem(tree, 0, node))
                return false;
        } else {
            // A misspelt parameter ends up here too: "limt=5" is refused as a filter, since "5"
            // has no operator.
            node.condition.column = key;
            if (!parseOperation(value, false, node.condition))
                return false;
        }
        query.filters.append(std::move(node));
        return true;
    }

private:
    ApiError *m_error;
};

// Walks the groups down to their conditions; a group's own condition is unused and is skipped. The
// parser's depth limit bounds the recursion.
void collectColumns(const QList<FilterNode> &nodes, QStringList &columns)
{
    for (const FilterNode &node : nodes) {
        if (node.kind == FilterNode::Kind::Condition)
            columns.append(node.condition.column);
        else
            collectColumns(node.children, columns);
    }
}

} // namespace

QStringList TableQuery::namedColumns() const
{
    QStringList named = select;
    named.removeAll(u"*"_s);
    collectColumns(filters, named);
    for (const OrderTerm &term : order)
        named.append(term.column);
    named.append(onConflict);
    return named;
}

std::optional<TableQuery> QueryGrammar::parse(const QList<QPair<QString, QString>> &items,
                                              ApiError *error)
{
    Parser parser(error);
    TableQuery query;
    for (const auto &[key, value] : items) {
        if (!parser.parseItem(key, value, query))
            return std::nullopt;
    }
    return query;
}
