#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

#include <memory>

class DeskCounts;

// The screens the desktop shell's apps open: inside the shell, or alone in a module window.
class DeskModuleScreens
{
public:
    // The app's screen inside the shell; an app of no known id gets none.
    [[nodiscard]] static std::unique_ptr<QWidget>
    inPlace(const QString &appId, const AuthSession &session, DeskCounts &counts);
    // The module's screen in a window of its own; none for an id that names no module. The
    // same as in place, except that the module "cmr" starts a new CMR note where the app lists
    // the company's notes.
    [[nodiscard]] static std::unique_ptr<QWidget>
    inWindow(const QString &moduleId, const AuthSession &session, DeskCounts &counts);
};
