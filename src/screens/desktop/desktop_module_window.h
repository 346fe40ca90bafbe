#pragma once

#include "screens/app/signed_in_screen.h"

// A module window of the desktop shell: a process that shows one module.
class DesktopModuleWindow final : public SignedInScreen
{
    Q_OBJECT

public:
    DesktopModuleWindow(AuthSession session, QString moduleId, ScreenContext context,
                        QWidget *parent = nullptr);

    [[nodiscard]] const QString &moduleId() const { return m_moduleId; }

private:
    QString m_moduleId;
};
