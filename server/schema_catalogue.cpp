/*
 * Turns PostgreSQL's own description of the public schema into lookup tables for requests. The
 * answer to query() goes to fromJson(), which reads one TableInfo or FunctionInfo per entry and
 * drops those whose names fail isPlainIdentifier(). Column references and per-role select lists
 * are quoted and joined while reading, so a lookup finds them ready made. After that the catalogue
 * is only read: table() finds an entry by its name, function() picks among overloads by the
 * argument names of the call.
 */
#include "schema_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// One JSON document describing the exposed schema. The roles are the three the service knows;
// their column privileges decide what "*" expands to for each of them.
const QString catalogueQuery = uR"SQL(
SELECT json_build_object(
  'tables', (SELECT coalesce(json_agg(json_build_object(
      'name', c.relname,
      'columns', (SELECT coalesce(json_agg(json_build_object(
            'name', a.attname,
            'type', format_type(a.atttypid, a.atttypmod),
            'readableBy', (SELECT coalesce(json_agg(r.rolname), '[]') FROM pg_roles r
                           WHERE r.rolname IN ('anon', 'authenticated', 'service_role')
                             AND has_column_privilege(r.oid, c.oid, a.attnum, 'SELECT')))
          ORDER BY a.attnum), '[]')
        FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped),
      'primaryKey', (SELECT coalesce(json_agg(a.attname ORDER BY k.ord), '[]')
        FROM pg_index i
        CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord)
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum
        WHERE i.indrelid = c.oid AND i.indisprimary))), '[]')
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'p')),
  'functions', (SELECT coalesce(json_agg(json_build_object(
      'name', p.proname,
      'argumentNames', coalesce(to_json(p.proargnames), '[]'),
      'argumentTypes', (SELECT coalesce(json_agg(format_type(t.oid, NULL) ORDER BY t.ord), '[]')
        FROM unnest(p.proargtypes::oid[]) WITH ORDINALITY AS t(oid, ord)),
      'defaults', p.pronargdefaults,
      'returnType', format_type(p.prorettype, NULL),
      'returnsSet', p.proretset)), '[]')
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE n.nspname = 'public' AND p.prokind = 'f' AND p.proargmodes IS NULL
      AND p.prorettype <> 'trigger'::regtype))
)SQL"_s;

QStringList plainNames(const QJsonArray &array)
{
    QStringList names;
    for (const QJsonValue &value : array) {
        if (SchemaCatalogue::isPlainIdentifier(value.toString()))
            names.append(value.toString());
    }
    return names;
}

// A column with an unfit name is left out of every list while the table itself stays. Missing or
// mistyped JSON members read as empty values, so an entry without a name gets an empty one, which
// fromJson() refuses.
TableInfo readTable(const QJsonObject &object)
{
    TableInfo table;
    table.name = object.value(u"name"_s).toString();
    for (const QJsonValue &value : object.value(u"columns"_s).toArray()) {
        const QJsonObject column = value.toObject();
        const QString name = column.value(u"name"_s).toString();
        if (!SchemaCatalogue::isPlainIdentifier(name))
            continue;
        table.columns.append(name);
        table.columnTypes.insert(name, column.value(u"type"_s).toString());
        // Column id of table notes is stored as "notes"."id".
        table.columnReferences.insert(
            name, SchemaCatalogue::quoted(table.name) + u'.' + SchemaCatalogue::quoted(name));
        // A role gets its key with the first column it may read, so a role that may read none has
        // no entry at all rather than an empty list.
        for (const QJsonValue &role : column.value(u"readableBy"_s).toArray())
            table.readableColumns[role.toString()].append(name);
    }
    // This has to wait until all columns are in, since each list joins everything its role may
    // read: "notes"."id", "notes"."title" for a role with those two columns.
    for (auto role = table.readableColumns.cbegin(); role != table.readableColumns.cend(); ++role) {
        QStringList references;
        for (const QString &name : role.value())
            references.append(table.columnReferences.value(name));
        table.readableSelectLists.insert(role.key(), references.join(u", "_s));
    }
    table.primaryKey = plainNames(object.value(u"primaryKey"_s).toArray());
    return table;
}

// One bad argument rejects the whole function, unlike a bad column in a table: a call could not
// name that argument.
std::optional<FunctionInfo> readFunction(const QJsonObject &object)
{
    FunctionInfo function;
    function.name = object.value(u"name"_s).toString();
    const QJsonArray names = object.value(u"argumentNames"_s).toArray();
    const QJsonArray types = object.value(u"argumentTypes"_s).toArray();
    // The query sends an empty name list for a function whose arguments are all unnamed, so the
    // counts differ and it is refused. A function without arguments has two empty lists and
    // passes.
    if (!SchemaCatalogue::isPlainIdentifier(function.name) || names.size() != types.size())
        return std::nullopt;
    // PostgreSQL allows defaults only on the last arguments, so their count is enough to place
    // them. With three arguments and one default, firstDefault is 2 and only the argument at index
    // 2 is optional.
    const int firstDefault = int(names.size()) - object.value(u"defaults"_s).toInt();
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i).toString();
        // In a partly named list PostgreSQL stores an unnamed argument as an empty string, which
        // is refused here.
        if (!SchemaCatalogue::isPlainIdentifier(name))
            return std::nullopt;
        function.arguments.append({name, types.at(i).toString(), i >= firstDefault});
    }
    function.returnType = object.value(u"returnType"_s).toString();
    function.returnsSet = object.value(u"returnsSet"_s).toBool();
    return function;
}

} // namespace

bool TableInfo::hasColumn(const QString &column) const
{
    return columnTypes.contains(column);
}

bool FunctionInfo::acceptsArguments(const QStringList &names) const
{
    // First no given name may be unknown, then no required argument may be missing. With arguments
    // a and an optional b, a call naming a passes, one naming only b lacks a, and one naming a and
    // c fails on c.
    for (const QString &given : names) {
        const bool known
            = std::any_of(arguments.cbegin(), arguments.cend(),
                          [&given](const FunctionArgument &a) { return a.name == given; });
        if (!known)
            return false;
    }
    return std::all_of(arguments.cbegin(), arguments.cend(), [&names](const FunctionArgument &a) {
        return a.hasDefault || names.contains(a.name);
    });
}

QString SchemaCatalogue::query()
{
    return catalogueQuery;
}

std::optional<SchemaCatalogue> SchemaCatalogue::fromJson(const QByteArray &description)
{
    const QJsonDocument document = QJsonDocument::fromJson(description);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    SchemaCatalogue catalogue;
    for (const QJsonValue &value : root.value(u"tables"_s).toArray()) {
        TableInfo table = readTable(value.toObject());
        if (isPlainIdentifier(table.name))
            catalogue.m_tables.insert(table.name, table);
    }
    for (const QJsonValue &value : root.value(u"functions"_s).toArray()) {
        // The multi-hash keeps every overload under the shared name, whereas a table name holds a
        // single entry.
        if (auto function = readFunction(value.toObject()))
            catalogue.m_functions.insert(function->name, *function);
    }
    return catalogue;
}

// The pointer leads into the catalogue's own hash, so it must not be used after the catalogue is
// gone.
const TableInfo *SchemaCatalogue::table(const QString &name) const
{
    const auto found = m_tables.constFind(name);
    return found == m_tables.cend() ? nullptr : &*found;
}

const FunctionInfo *SchemaCatalogue::function(const QString &name,
                                              const QStringList &argumentNames) const
{
    // Entries with an equal key stand next to each other in a QMultiHash, so the walk ends at the
    // first other key. The first overload that accepts the names wins; argument types play no part
    // in the choice.
    for (auto it = m_functions.constFind(name); it != m_functions.cend() && it.key() == name;
         ++it) {
        if (it->acceptsArguments(argumentNames))
            return &*it;
    }
    return nullptr;
}

bool SchemaCatalogue::isPlainIdentifier(const QString &name)
{
    // The empty check must come first, as front() needs a character to return. The limit of 63 is
    // PostgreSQL's default for identifiers, counted in bytes, which equals characters here because
    // only ASCII passes. So _v2 is plain, while 2fa and userId are not.
    if (name.isEmpty() || name.size() > 63 || name.front().isDigit())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

QString SchemaCatalogue::quoted(const QString &identifier)
{
    // Doubling is how SQL writes a quote inside a quoted identifier: a"b becomes "a""b". The copy
    // is needed because replace() changes the string it is called on.
    return u'"' + QString(identifier).replace(u'"', u"\"\""_s) + u'"';
}
