// A member coroutine of a class that is not a QObject has no owner to carry. It must not build:
// the layers test expects the compiler to refuse the owner.
#include "core/platform/guarded.h"

class RouteStops
{
public:
    Guarded<int> count() { co_return m_count; }

private:
    int m_count = 0;
};

int countOf(RouteStops &stops)
{
    const Guarded<int> counting = stops.count();
    return 0;
}
