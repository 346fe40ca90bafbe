// Any bytes as the query string of a table request, decoded as the server decodes it, through
// the query grammar and, when its names are the table's, the SQL builder: every statement binds
// as many values as it has placeholders.
#include "http_request.h"
#include "query_grammar.h"
#include "sql_statement.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

const SchemaCatalogue &catalogue()
{
    static const SchemaCatalogue read = [] {
        QFile file(QStringLiteral(TRABBET_SCHEMA_CATALOGUE_FILE));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s", qPrintable(file.fileName()));
        const auto description = SchemaCatalogue::fromJson(file.readAll());
        if (!description)
            qFatal("%s is no catalogue", qPrintable(file.fileName()));
        return *description;
    }();
    return read;
}

void verifyPlaceholders(const SqlStatement &statement)
{
    const QByteArray numbered = statement.numberedText();
    if (numbered.count('$') != statement.values.size() || numbered.contains('?'))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    HttpRequest request;
    request.query = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    ApiError error;
    const auto query = QueryGrammar::parse(request.queryItems(), &error);
    if (!query) {
        if (error.status != 400 || error.message.isEmpty())
            __builtin_trap();
        return 0;
    }
    const TableStatements statements(*catalogue().table(QStringLiteral("trips")),
                                     QStringLiteral("authenticated"));
    if (statements.checkQuery(*query))
        return 0;
    const Returning returning{true, {}};
    verifyPlaceholders(statements.select(*query, true, 1000));
    verifyPlaceholders(statements.update(*query, {QStringLiteral("plate")}, "{}", returning));
    verifyPlaceholders(statements.remove(*query, returning));
    return 0;
}
