// trabbet-coroutine-owner-check: refuses member coroutines that return QCoro::Task in the given
// folders. The build runs it over the core and the screens, where every member coroutine must
// carry its owner in its type (LaunchedTask or Guarded<T>, docs/coroutines.md).
//
//     trabbet-coroutine-owner-check [--stamp FILE] PATH...
//
// Each PATH is a source file or a folder searched for .h and .cpp files. Each finding is printed
// as a compiler error; the exit code is 1 when there is one. With --stamp, FILE is written when
// there is none, for the build to tell the check is up to date.

#include "member_task_scanner.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QStringList sourcesUnder(const QString &path)
{
    if (QFileInfo(path).isFile())
        return {path};
    QStringList files;
    QDirIterator it(path, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList paths = app.arguments().mid(1);
    QString stamp;
    if (paths.size() >= 2 && paths.first() == u"--stamp"_s) {
        stamp = paths.at(1);
        paths = paths.mid(2);
    }
    QTextStream err(stderr);
    int findings = 0;
    for (const QString &path : std::as_const(paths)) {
        for (const QString &file : sourcesUnder(path)) {
            QFile source(file);
            if (!source.open(QIODevice::ReadOnly)) {
                err << file << ": error: cannot read the file\n";
                return 2;
            }
            const auto found = MemberTaskScanner::scan(QString::fromUtf8(source.readAll()));
            for (const MemberTaskScanner::Finding &finding : found) {
                err << file << ':' << finding.line << ": error: member coroutine '"
                    << finding.function
                    << "' returns QCoro::Task; return Guarded<T> or LaunchedTask, which carry "
                       "the owner, or make it static and pass what it uses by value\n";
                ++findings;
            }
        }
    }
    if (findings > 0) {
        err << findings << " member coroutine(s) without their owner in the type\n";
        return 1;
    }
    if (!stamp.isEmpty()) {
        QFile done(stamp);
        if (!done.open(QIODevice::WriteOnly))
            return 2;
    }
    return 0;
}
