/*
 * Builds the settings in layers, each overwriting the one before: defaults, then the INI file,
 * then the environment. One table ties each settings key and environment variable to the member it
 * fills, and both passes walk that table. Loading judges no value; problems() is a separate call
 * that looks at the finished settings and leaves the decision to its caller.
 */
#include "build_settings.h"

#include "app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString defaultBackendUrl = u"http://127.0.0.1:54321"_s;

// The pointer to member lets one loop assign to whichever string a row names, without a branch per
// setting.
struct Field
{
    QString settingsKey;
    const char *environmentName;
    QString BuildSettings::*member;
};

const std::array<Field, 13> &fields()
{
    // The array size is part of the type, so a new row also needs the count raised here and in the
    // return type.
    static const std::array<Field, 13> list = {{
        {u"backend/supabaseUrl"_s, "TRABBET_SUPABASE_URL", &BuildSettings::supabaseUrl},
        {u"backend/supabaseAnonKey"_s, "TRABBET_SUPABASE_ANON_KEY",
         &BuildSettings::supabaseAnonKey},
        {u"backend/updateServerUrl"_s, "TRABBET_UPDATE_SERVER_URL",
         &BuildSettings::updateServerUrl},
        {u"backend/sheetUrl"_s, "TRABBET_SHEET_URL", &BuildSettings::sheetUrl},
        {u"backend/sheetId"_s, "TRABBET_SHEET_ID", &BuildSettings::sheetId},
        {u"backend/initialAccountPassword"_s, "TRABBET_INITIAL_ACCOUNT_PASSWORD",
         &BuildSettings::initialAccountPassword},
        {u"location/positionReplayFile"_s, "TRABBET_POSITION_REPLAY",
         &BuildSettings::positionReplayFile},
        {u"location/geocoderUrl"_s, "TRABBET_GEOCODER_URL", &BuildSettings::geocoderUrl},
        {u"location/osmandWebUrl"_s, "TRABBET_OSMAND_WEB_URL", &BuildSettings::osmandWebUrl},
        {u"location/googleMapsUrl"_s, "TRABBET_GOOGLE_MAPS_URL", &BuildSettings::googleMapsUrl},
        {u"map/tileServerUrl"_s, "TRABBET_TILE_SERVER_URL", &BuildSettings::tileServerUrl},
        {u"map/tileAttribution"_s, "TRABBET_TILE_ATTRIBUTION", &BuildSettings::tileAttribution},
        {u"help/driverGuideUrl"_s, "TRABBET_DRIVER_GUIDE_URL", &BuildSettings::driverGuideUrl},
    }};
    return list;
}

// Both a scheme and a host are needed: "localhost:54321" parses with "localhost" as its scheme and
// is refused, and an empty text fails too.
bool isWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https")
        && !url.host().isEmpty();
}

} // namespace

BuildSettings BuildSettings::load()
{
    QString file = qEnvironmentVariable("TRABBET_SETTINGS");
    // An empty variable counts as unset here, and only then is the data folder looked up and
    // created.
    if (file.isEmpty())
        file = QDir(AppPaths::dataDir()).filePath(u"settings.ini"_s);
    return load(file);
}

BuildSettings BuildSettings::load(const QString &settingsFile)
{
    BuildSettings settings;
    settings.supabaseUrl = defaultBackendUrl;
    settings.updateServerUrl = defaultBackendUrl;

    if (QFileInfo::exists(settingsFile)) {
        const QSettings file(settingsFile, QSettings::IniFormat);
        for (const Field &field : fields()) {
            // Presence decides, not content: a key with an empty value still replaces the default,
            // which is how a file can switch off the update server address.
            if (file.contains(field.settingsKey))
                settings.*field.member = file.value(field.settingsKey).toString().trimmed();
        }
    }
    for (const Field &field : fields()) {
        // Runs after the file so that the environment wins. A variable that is set but empty also
        // overwrites, unlike TRABBET_SETTINGS above.
        if (qEnvironmentVariableIsSet(field.environmentName))
            settings.*field.member = qEnvironmentVariable(field.environmentName).trimmed();
    }
    return settings;
}

// Required addresses are tested directly, so an empty one is reported; optional ones are tested
// only when filled in, because empty means the feature is unused.
QStringList BuildSettings::problems() const
{
    QStringList list;
    if (!isWebAddress(supabaseUrl))
        list << u"The backend address \"%1\" is not an http(s) address."_s.arg(supabaseUrl);
    if (supabaseAnonKey.isEmpty())
        list << u"The backend's anonymous key is not set (TRABBET_SUPABASE_ANON_KEY)."_s;
    if (!updateServerUrl.isEmpty() && !isWebAddress(updateServerUrl))
        list << u"The update server address \"%1\" is not an http(s) address."_s.arg(
            updateServerUrl);
    if (!geocoderUrl.isEmpty() && !isWebAddress(geocoderUrl))
        list << u"The geocoder address \"%1\" is not an http(s) address."_s.arg(geocoderUrl);
    if (!tileServerUrl.isEmpty() && !isWebAddress(tileServerUrl))
        list << u"The tile server address \"%1\" is not an http(s) address."_s.arg(tileServerUrl);
    if (!isWebAddress(osmandWebUrl))
        list << u"The OsmAnd web address \"%1\" is not an http(s) address."_s.arg(osmandWebUrl);
    if (!isWebAddress(googleMapsUrl))
        list << u"The Google Maps address \"%1\" is not an http(s) address."_s.arg(googleMapsUrl);
    if (!isWebAddress(driverGuideUrl))
        list << u"The driver guide address \"%1\" is not an http(s) address."_s.arg(driverGuideUrl);
    if (!positionReplayFile.isEmpty() && !QFileInfo::exists(positionReplayFile))
        list << u"The position replay file \"%1\" does not exist."_s.arg(positionReplayFile);
    return list;
}
