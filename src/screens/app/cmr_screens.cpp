/*
 * Assembles the services of the two CMR screens from the application root and the window's
 * language switch and navigator. The list gets a callback into capture, so a note opened from it
 * is built just like one opened directly.
 */
#include "cmr_screens.h"

#include "core/app/app_root.h"
#include "core/app/cmr_controller_services.h"
#include "screens/cmr/cmr_capture_screen.h"
#include "screens/cmr/cmr_documents_list_screen.h"

CmrScreens::CmrScreens(AppRoot &root, LanguageSwitch &languages, ScreenNavigator &navigator)
    : m_root(root)
    , m_languages(languages)
    , m_navigator(navigator)
{
}

std::unique_ptr<QWidget> CmrScreens::capture(const AuthSession &session,
                                             const CmrCaptureRequest &request) const
{
    // Kept in a local because its backend is needed twice: within cmr and in the group of services
    // after it.
    const CmrCaptureController::Services cmr = ControllerServices::cmrCapture(m_root);
    return std::make_unique<CmrCaptureScreen>(
        session, request,
        CmrCaptureScreen::Services{cmr,
                                   {cmr.backend, m_root.places(), m_root.clock(),
                                    m_root.driverSounds(), m_root.placeSuggestions()},
                                   m_root.dragBus(),
                                   m_languages,
                                   m_root.notices(),
                                   m_navigator});
}

std::unique_ptr<QWidget> CmrScreens::documents(const AuthSession &session) const
{
    return std::make_unique<CmrDocumentsListScreen>(
        session,
        CmrDocumentsListScreen::Services{ControllerServices::cmrDocuments(m_root), m_navigator,
                                         [this, session](const CmrCaptureRequest &request) {
                                             // The session is copied into the callback but the
                                             // factory is held by pointer, so it has to outlive
                                             // the list.
                                             return capture(session, request);
                                         }});
}
