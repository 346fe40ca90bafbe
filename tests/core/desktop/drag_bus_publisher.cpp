#include "core/platform/clock.h"
#include "core/platform/desktop_drag_bus.h"

#include <QCoreApplication>

// Publishes its one argument as a window of the program would, in the user's runtime folder.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    SystemClock clock;
    const DesktopDragBus bus(DesktopDragBus::userRuntimeFolder(), clock);
    bus.publish(arguments.at(1), QString(), QString(), QStringLiteral("cmr"));
    return bus.peek() ? 0 : 1;
}
