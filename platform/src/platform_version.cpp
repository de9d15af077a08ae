// Identifies the substitute layer in diagnostics.
#include "platform/platform.h"

extern "C" const char* VokaPlatformName() { return "voka platform"; }
