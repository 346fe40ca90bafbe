/*
 * Takes the data folder from the environment, then the platform's location, then the home folder,
 * and creates it with its parents.
 */
#include "app_paths.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString AppPaths::dataDir()
{
    QString dir = qEnvironmentVariable("TRABBET_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::home().filePath(u".trabbet"_s);
    QDir().mkpath(dir);
    return dir;
}
