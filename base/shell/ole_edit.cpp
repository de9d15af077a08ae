// OLE edits of structures shown in boxes: the core library reports when
// the server changed an object. No box holds an OLE sketch object yet, so
// no edit starts and every report finds no slot.
#include "base/shell/program_entry.h"

namespace {

constexpr int32_t kOleObjectChanged = 11;

}  // namespace

int32_t BaseOleObjectCallback(int32_t event, int32_t) {
  if (event != kOleObjectChanged) return 0;
  return 0;
}

int32_t OpenOleObjectOfCurrentData() { return 0; }
