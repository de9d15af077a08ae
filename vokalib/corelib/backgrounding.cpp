// The backgrounding switch, as the library keeps it: passed through
// unchanged.
#include "vokalib/corelib/backgrounding.h"

namespace {

int32_t g_allowBackgrounding = 0;

}  // namespace

void SetAllowBackgroundingFlag(int32_t allow) { g_allowBackgrounding = allow; }

int32_t GetAllowBackgroundingFlag() { return g_allowBackgrounding; }
