#pragma once

#include "core/auth/auth_session.h"
#include "core/cmr/cmr_capture_request.h"

#include <QWidget>

#include <memory>

class AppRoot;
class LanguageSwitch;
class ScreenNavigator;

// The window's factory of the CMR notes' screens: the capture of one note and the company's list,
// which opens the capture.
class CmrScreens
{
public:
    CmrScreens(AppRoot &root, LanguageSwitch &languages, ScreenNavigator &navigator);

    [[nodiscard]] std::unique_ptr<QWidget> capture(const AuthSession &session,
                                                   const CmrCaptureRequest &request) const;
    [[nodiscard]] std::unique_ptr<QWidget> documents(const AuthSession &session) const;

private:
    AppRoot &m_root;
    LanguageSwitch &m_languages;
    ScreenNavigator &m_navigator;
};
