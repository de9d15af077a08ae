// The least of browsing the shell relies on: the status line stack.
#include "base/seams/browse_seam.h"

namespace {

struct StatusStack {
  StatusLineRecord* entries[kStatusLineStackSize] = {};
  int32_t depth = 0;  // counted pushes included
};

StatusStack& Status() {
  static StatusStack stack;
  return stack;
}

}  // namespace

int32_t PushStatusLine(StatusLineRecord* record) {
  StatusStack& s = Status();
  if (s.depth < kStatusLineStackSize) s.entries[s.depth] = record;
  return ++s.depth;
}

int32_t PopStatusLine() {
  StatusStack& s = Status();
  if (s.depth > 0) --s.depth;
  if (s.depth < kStatusLineStackSize) s.entries[s.depth] = nullptr;
  return s.depth;
}

int32_t GetStatusLineDepth() { return Status().depth; }

void ResetStatusRecordFields() {
  StatusStack& s = Status();
  if (s.depth == 0 || s.depth > kStatusLineStackSize) return;
  StatusLineRecord* r = s.entries[s.depth - 1];
  if (r == nullptr) return;
  r->recordNumber = 0;
  r->recordCount = 0;
}
