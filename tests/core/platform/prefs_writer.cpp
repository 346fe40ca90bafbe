// Writes to a shared preference store from another process:
//   prefs_writer <store file> <name> <count>
// sets "<name>/<i>" for every i and appends "<name>-<i>" to the list key "shared/list".
#include "core/platform/sqlite_preference_store.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    SqlitePreferenceStore store(args[1]);
    const QString name = args[2];
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        if (!store.setString(u"%1/%2"_s.arg(name).arg(i), name))
            return 1;
        const bool appended = store.update(u"shared/list"_s, [&](const auto &current) {
            QStringList list;
            if (current && std::holds_alternative<QStringList>(*current))
                list = std::get<QStringList>(*current);
            list.append(u"%1-%2"_s.arg(name).arg(i));
            return std::optional<PreferenceStore::Value>(list);
        });
        if (!appended)
            return 1;
    }
    return 0;
}
