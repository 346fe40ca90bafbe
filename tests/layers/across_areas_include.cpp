// The report dispatch reaching into the driver's area, which builds on the reporting area. It must
// not build: the layers test expects the compiler to refuse the include.
#include "core/driver/driver_screen_controller.h"
#include "core/reports/report_dispatch_service.h"
