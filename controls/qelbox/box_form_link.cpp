// The box's link forwards to its box while the box lives.
#include "controls/qelbox/box_form_link.h"

#include "controls/qelbox/box_control.h"

// The last argument is not passed on; the box takes no such flag.
void CBoxFormLink::DataFill(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t) {
  if (box_ != nullptr) box_->LinkDataFill(dbId, index, clearIfMissing);
}

// Without a box the text is empty and context is left untouched.
std::string CBoxFormLink::GetDisplayString(int32_t dbId, int32_t structureNumber, int32_t* context) {
  if (box_ == nullptr) return std::string();
  return box_->LinkGetDisplayString(dbId, structureNumber, context);
}

void CBoxFormLink::SetDataOrQuery(int32_t flag) {
  if (box_ != nullptr) box_->LinkSetDataOrQuery(flag);
}

void CBoxFormLink::SetDBID(int32_t dbId) {
  if (box_ != nullptr) box_->LinkSetDBID(dbId);
}

void CBoxFormLink::ClearData(int32_t clear) {
  if (box_ != nullptr) box_->LinkClearData(clear);
}

void CBoxFormLink::RefreshBox(int32_t dbId) {
  if (box_ != nullptr) box_->LinkRefreshBox(dbId);
}

// The index is dropped because the box works out its own from the path, which can hold a different
// index for each cursor context.
void CBoxFormLink::DataSync(int32_t dbId, int32_t, int32_t clearIfMissing, int32_t flag, VARIANT* path) {
  if (box_ != nullptr) box_->LinkDataSync(dbId, clearIfMissing, flag, path);
}
