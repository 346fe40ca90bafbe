#pragma once

#include <QSet>
#include <QString>

// The parts of the program this build carries: those its apps open (AppCatalog). A screen that
// needs one checks it when it is built (requireActive), so that a build without it shows the
// error panel instead of a screen that cannot work.
class AppModuleRegistry
{
public:
    // A new set on every call: "auth", "planning", "admin", "gates", "cmr", "cargo_card",
    // "reporting" on the desktop build.
    [[nodiscard]] static QSet<QString> activeForCurrentPlatform();
    [[nodiscard]] static bool isActive(const QString &name);
    // Throws std::logic_error ("Module \"<name>\" is not active on this platform") when the
    // module is not active; only screen constructors call it, and the navigator turns the
    // error into the error panel.
    static void requireActive(const QString &name);
};
