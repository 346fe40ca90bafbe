#include "core/platform/clock.h"
#include "core/platform/desktop_drag_bus.h"

#include <QCoreApplication>
#include <QTextStream>

// Takes the dragged text from the user's runtime folder as another window of the program
// would, and prints it; fails when there is none.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    SystemClock clock;
    const DesktopDragBus bus(DesktopDragBus::userRuntimeFolder(), clock);
    const std::optional<QVariantMap> payload = bus.take();
    if (!payload)
        return 1;
    QTextStream(stdout) << payload->value(QStringLiteral("text")).toString() << '\n';
    return 0;
}
