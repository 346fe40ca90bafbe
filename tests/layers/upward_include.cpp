// A record that reaches up into the backend layer. It must not build: the layers test expects
// the compiler to refuse the include.
#include "core/models/places/planned_stop.h"
#include "services/backend/data_sender.h"
