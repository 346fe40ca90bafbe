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

    // Loads the settings: the defaults, overridden by the settings file (INI, the keys
    // below in the [backend] group), overridden by the environment (TRABBET_SUPABASE_URL,
    // TRABBET_SUPABASE_ANON_KEY, TRABBET_UPDATE_SERVER_URL, TRABBET_SHEET_URL,
    // TRABBET_SHEET_ID, TRABBET_INITIAL_ACCOUNT_PASSWORD). The file is TRABBET_SETTINGS, else
    // "settings.ini" in the application data folder.
    [[nodiscard]] static BuildSettings load();
    [[nodiscard]] static BuildSettings load(const QString &settingsFile);

    // Plain-language problems that keep the program from working as configured; empty
    // when the settings are usable.
    [[nodiscard]] QStringList problems() const;

    friend bool operator==(const BuildSettings &, const BuildSettings &) = default;
};
