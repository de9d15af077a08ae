// Box names and the links between boxes: each box registers its form link
// in the core under its shared name and looks the others up by theirs.
#include "controls/qelbox/box_control.h"

#include "controls/common/link_calls.h"
#include "controls/qelbox/box_form_link.h"

// Turns the names a box holds into keys of the core's pointer table, made from the container's
// identity and the name. The setters drop a cached link and store the new key, and ResolveLinks
// later fills empty caches from the table. The database control is looked up afresh for each
// request instead of being cached. After a load the names pass through the setters once, at a
// moment that deferExternalLinking decides.
std::string CVOKACtrl::SharedName(const std::string& name) const {
  return MakeSharedName(site_ != nullptr ? site_->ContainerIdentity() : 0, name.c_str());
}

// The old key is withdrawn first, because sharedName_ is the only record of it. A display name
// from the container wins over the argument: asked for "A" while the site says "B", the box stores
// and registers "B". With neither name the box stays unregistered.
void CVOKACtrl::SetName(const std::string& name) {
  if (!sharedName_.empty() && client_ != nullptr) client_->DeleteOCXPointer(sharedName_.c_str());
  sharedName_.clear();
  voka_controls::ClientTraceLine("BOX:  SetName: <%s>\n", name.c_str());
  std::string ambient = site_ != nullptr ? site_->DisplayName() : std::string();
  state_.name = ambient.empty() ? name : ambient;
  if (!state_.name.empty()) {
    sharedName_ = SharedName(state_.name);
    if (client_ != nullptr && link_ != nullptr) client_->SetOCXNameAndPointer(sharedName_.c_str(), link_);
  }
  InvalidateControl();
  modified_ = true;
}

void CVOKACtrl::OnAmbientPropertyChange(DISPID id) {
  if (id == DISPID_AMBIENT_DISPLAYNAME) SetName(state_.name);
}

// Gives back the reference ResolveLinks took; the null left behind is what makes the next
// ResolveLinks look the name up again.
void CVOKACtrl::DropLink(IDispatch** cache) {
  if (*cache != nullptr) (*cache)->Release();
  *cache = nullptr;
}

void CVOKACtrl::SetSameRecordName(const std::string& name) {
  DropLink(&sameLink_);
  state_.sameRecordName = name;
  // An empty name must give an empty key, since ResolveLinks takes that to mean there is no link
  // to look up.
  sameShared_ = name.empty() ? std::string() : SharedName(name);
  InvalidateControl();
  modified_ = true;
}

void CVOKACtrl::SetNextRecordName(const std::string& name) {
  DropLink(&nextLink_);
  state_.nextRecordName = name;
  nextShared_ = name.empty() ? std::string() : SharedName(name);
  InvalidateControl();
  modified_ = true;
}

void CVOKACtrl::SetParentOfName(const std::string& name) {
  DropLink(&parentLink_);
  state_.parentOfName = name;
  parentShared_ = name.empty() ? std::string() : SharedName(name);
  InvalidateControl();
  modified_ = true;
}

void CVOKACtrl::SetDBControlName(const std::string& name) {
  state_.dbControlName = name;
  dbControlShared_ = SharedName(name);
  modified_ = true;
}

// False means that a lookup was made and found nothing; with an empty name or no client there is
// nothing to look up and the answer is true.
bool CVOKACtrl::DatabaseControlExists(const std::string& name) {
  if (name.empty() || client_ == nullptr) return true;
  // The lookup hands out no reference of its own: the core's table keeps it.
  return client_->GetOCXPointerFromName(SharedName(name).c_str()) != nullptr;
}

void CVOKACtrl::ResolveLinks() {
  if (client_ == nullptr) return;
  struct Entry {
    IDispatch** cache;
    const std::string* shared;
  } entries[] = {{&sameLink_, &sameShared_}, {&nextLink_, &nextShared_}, {&parentLink_, &parentShared_}};
  for (const Entry& e : entries) {
    if (*e.cache != nullptr || e.shared->empty()) continue;
    // The cache keeps a reference of its own, so a linked box's link stays
    // valid (and, once that box is gone, harmless) while it is cached.
    IDispatch* found = client_->GetOCXPointerFromName(e.shared->c_str());
    // A name not found leaves the cache null, so the next call tries again and a linked box may
    // register later than this one.
    if (found != nullptr) found->AddRef();
    *e.cache = found;
  }
}

// The pointer is borrowed from the core's table, so a caller that keeps it needs a reference of
// its own.
IDispatch* CVOKACtrl::DbControlLink() {
  if (client_ == nullptr || dbControlShared_.empty()) return nullptr;
  return client_->GetOCXPointerFromName(dbControlShared_.c_str());
}

void CVOKACtrl::LinkAfterLoad() {
  if (!state_.linkingPending || state_.deferExternalLinking) return;
  state_.linkingPending = false;
  SetName(state_.name);
  SetDBControlName(state_.dbControlName);
  SetSameRecordName(state_.sameRecordName);
  SetNextRecordName(state_.nextRecordName);
  SetParentOfName(state_.parentOfName);
}

// The deferred counterpart of LinkAfterLoad: their tests of deferExternalLinking are opposite, and
// whichever runs clears linkingPending, so one load is linked once.
void CVOKACtrl::LinkBeforeUse() {
  if (!state_.linkingPending || !state_.deferExternalLinking) return;
  state_.linkingPending = false;
  SetName(state_.name);
  SetDBControlName(state_.dbControlName);
  SetSameRecordName(state_.sameRecordName);
  SetNextRecordName(state_.nextRecordName);
  SetParentOfName(state_.parentOfName);
}
