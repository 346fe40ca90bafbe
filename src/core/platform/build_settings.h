#pragma once

#include <QString>
#include <QStringList>

// Settings of the build: where the backend lives and what the program needs to reach it.
// Read from a settings file and the environment, never from the source, so no key or
// password is compiled in. The defaults point at the local backend.
struct BuildSettings
{
    QString supabaseUrl;
    QString supabaseAnonKey;
    QString updateServerUrl;
    // The spreadsheet service's root and service id; empty unless configured.
    QString sheetUrl;
    QString sheetId;
    QString initialAccountPassword;
    // A recorded drive (NMEA or CSV track file) that the program plays instead of the device's
    // positions; empty for the device.
    QString positionReplayFile;
    // The reverse geocoder's root address; empty, the default, sends no position off the
    // machine.
    QString geocoderUrl;
    // The web addresses of the OsmAnd map and of Google Maps that navigation links open.
    QString osmandWebUrl = QStringLiteral("https://osmand.net");
    QString googleMapsUrl = QStringLiteral("https://www.google.com");
    // The raster tile server's root (tiles at <root>/<z>/<x>/<y>.png) and the credit its tiles
    // owe; without a server the map draws its own tiles.
    QString tileServerUrl;
    QString tileAttribution = QStringLiteral("© OpenStreetMap contributors");
    // The start page of the driver guide on the makers' web site, named by the help screen.
    QString driverGuideUrl = QStringLiteral("https://trabbet.app/start.html");

    // Loads the settings: the defaults, overridden by the settings file (INI, the backend's
    // keys in the [backend] group, positionReplayFile, geocoderUrl, osmandWebUrl and
    // googleMapsUrl in [location], tileServerUrl and tileAttribution in [map]),
    // overridden by the environment (TRABBET_SUPABASE_URL, TRABBET_SUPABASE_ANON_KEY,
    // TRABBET_UPDATE_SERVER_URL, TRABBET_SHEET_URL, TRABBET_SHEET_ID,
    // TRABBET_INITIAL_ACCOUNT_PASSWORD, TRABBET_POSITION_REPLAY, TRABBET_GEOCODER_URL,
    // TRABBET_OSMAND_WEB_URL, TRABBET_GOOGLE_MAPS_URL, TRABBET_TILE_SERVER_URL,
    // TRABBET_TILE_ATTRIBUTION, TRABBET_DRIVER_GUIDE_URL). The file is TRABBET_SETTINGS, else
    // "settings.ini" in the application data folder.
    [[nodiscard]] static BuildSettings load();
    [[nodiscard]] static BuildSettings load(const QString &settingsFile);

    // Plain-language problems that keep the program from working as configured; empty
    // when the settings are usable.
    [[nodiscard]] QStringList problems() const;

    friend bool operator==(const BuildSettings &, const BuildSettings &) = default;
};
