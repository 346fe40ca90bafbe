#pragma once

#include "core/place_services/navigation_launcher.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>

// The sheet of the navigation action: where to, why the desktop offers no truck navigation of
// its own, the position to copy when known, and the links (OsmAnd on the web, Google Maps). Any
// choice closes the sheet; a link that does not open shows nothing more.
class NavigationPickerSheet final : public QDialog
{
    Q_OBJECT
public:
    // Shows a short notice to the driver (the host screen's notice bar).
    using NoticeSink = std::function<void(const QString &text)>;

    NavigationPickerSheet(NavigationLauncher &launcher, NavigationTarget target,
                          NoticeSink showNotice, QWidget *parent = nullptr);

    // Shows the sheet over the parent; completes when it is closed.
    static QCoro::Task<> show(QWidget *parent, NavigationLauncher &launcher,
                              NavigationTarget target, NoticeSink showNotice);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openOsmAnd();
    void copyCoordinates();
    void openGoogle();

    NavigationLauncher &m_launcher;
    NavigationTarget m_target;
    NoticeSink m_showNotice;
};
