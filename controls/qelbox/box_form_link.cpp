// The box's link forwards to its box while the box lives.
#include "controls/qelbox/box_form_link.h"

#include "controls/qelbox/box_control.h"

void CBoxFormLink::DataFill(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t) {
  if (box_ != nullptr) box_->LinkDataFill(dbId, index, clearIfMissing);
}

void CBoxFormLink::SetDBID(int32_t dbId) {
  if (box_ != nullptr) box_->LinkSetDBID(dbId);
}
