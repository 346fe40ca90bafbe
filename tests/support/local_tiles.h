#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

// The local tile server of CTest's "tiles" fixture (tests declared with TILES), which
// scripts/tiles started over TRABBET_TEST_TILES_DIR.
namespace LocalTiles {

// The tile server's root; an empty URL, with the reason in *why, without the fixture.
[[nodiscard]] QUrl fixtureRoot(QString *why);

// The ground colour of the tiles it draws, told apart from the tiles drawn on the device.
[[nodiscard]] inline QRgb groundColour()
{
    return qRgb(0xf2, 0xef, 0xe9);
}

} // namespace LocalTiles
