// The roles a sort object plays in the layer: pending (edited, not yet in
// force), attached (what DSSort sorts by) and the sort the next list
// starts from. The layer owns the pending and attached objects.
#include "vokalib/sort/srt_layer.h"

namespace {

struct Roles {
  QELGlobalHandle pending = 0;
  QELGlobalHandle attached = 0;
  QELGlobalHandle empty = 0;
};

Roles& Get() {
  static Roles roles;
  return roles;
}

}  // namespace

QELGlobalHandle SrtSetPending(QELGlobalHandle sort) {
  QELGlobalHandle previous = Get().pending;
  Get().pending = sort;
  return previous;
}

QELGlobalHandle SrtGetAttached() { return Get().attached; }

void SrtAttachPendingToDB() {
  if (!Get().pending) return;
  SrtDeleteObj(Get().attached);
  Get().attached = Get().pending;
  Get().pending = 0;
}

QELGlobalHandle SrtGetSrtForNextList() {
  if (Get().pending) return Get().pending;
  if (Get().attached) return Get().attached;
  if (!Get().empty) Get().empty = SrtNewObj();
  return Get().empty;
}
