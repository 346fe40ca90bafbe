/*
 * Reads the tile server's address from the file "url" in the fixture's folder; both failures write
 * to why, so it must not be null.
 */
#include "local_tiles.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QUrl LocalTiles::fixtureRoot(QString *why)
{
    const QString folder = qEnvironmentVariable("TRABBET_TEST_TILES_DIR");
    if (folder.isEmpty()) {
        *why = u"no tile server fixture (TRABBET_TEST_TILES_DIR)"_s;
        return {};
    }
    QFile url(QDir(folder).filePath(u"url"_s));
    if (!url.open(QIODevice::ReadOnly)) {
        *why = u"the tile server fixture did not start (no %1)"_s.arg(url.fileName());
        return {};
    }
    // Trimming drops a line end that would otherwise become part of the address.
    return QUrl(QString::fromUtf8(url.readAll().trimmed()));
}
