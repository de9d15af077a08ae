// The roles a sort object plays in the layer: pending (edited, not yet in
// force), attached (what DSSort sorts by) and the sort the next list
// starts from. Each open database has its own pending and attached sort:
// a sort names that database's fields, so it goes when the database is
// closed and never follows the user into the next one. The layer owns
// the objects.
#include "vokalib/sort/sort_roles.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <map>

namespace {

struct Roles {
  QELGlobalHandle pending = 0;
  QELGlobalHandle attached = 0;
};

// By database id; -1 holds what is set while no database is current.
std::map<int32_t, Roles>& AllRoles() {
  static std::map<int32_t, Roles> roles;
  return roles;
}

Roles& Current() { return AllRoles()[DSGetCurDBID()]; }

QELGlobalHandle& Empty() {
  static QELGlobalHandle empty = 0;
  return empty;
}

void Free(Roles& roles) {
  SrtDeleteObj(roles.pending);
  SrtDeleteObj(roles.attached);
  roles = Roles();
}

}  // namespace

QELGlobalHandle SrtSetPending(QELGlobalHandle sort) {
  Roles& roles = Current();
  QELGlobalHandle previous = roles.pending;
  roles.pending = sort;
  return previous;
}

QELGlobalHandle SrtGetAttached() {
  auto found = AllRoles().find(DSGetCurDBID());
  return found != AllRoles().end() ? found->second.attached : 0;
}

void SrtAttachPendingToDB() {
  Roles& roles = Current();
  if (!roles.pending) return;
  SrtDeleteObj(roles.attached);
  roles.attached = roles.pending;
  roles.pending = 0;
}

QELGlobalHandle SrtGetSrtForNextList() {
  auto found = AllRoles().find(DSGetCurDBID());
  if (found != AllRoles().end() && found->second.pending) return found->second.pending;
  if (found != AllRoles().end() && found->second.attached) return found->second.attached;
  if (!Empty()) Empty() = SrtNewObj();
  return Empty();
}

void SrtForgetDatabaseRoles(int32_t id) {
  auto found = AllRoles().find(id);
  if (found == AllRoles().end()) return;
  Free(found->second);
  AllRoles().erase(found);
}

void SrtForgetAllRoles() {
  for (auto& entry : AllRoles()) Free(entry.second);
  AllRoles().clear();
}
