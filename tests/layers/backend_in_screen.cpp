// A screen that reaches past the core into the backend. It must not build: the layers test
// expects the compiler to refuse the include.
#include "screens/chrome/screen_navigator.h"
#include "services/backend/data_sender.h"
