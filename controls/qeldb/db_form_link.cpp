// The database control's link operations.
#include "controls/qeldb/db_form_link.h"

#include "controls/common/link_calls.h"
#include "controls/common/vokadispatch.h"
#include "controls/qeldb/db_control.h"

// Answers a box's question for the database id and forwards record moves to the first bound box.
// Once ForgetControl has cleared control_ both do nothing, and the caller's id keeps its value.
void CDbFormLink::GetDBID(int32_t* dbId) {
  if (control_ == nullptr || dbId == nullptr) return;
  // Comes first because the open may set the id read below.
  control_->EnsureDatabaseOpen();
  voka_controls::ClientTraceLine("DBCTL32:  GETDBID: %d\n", static_cast<int>(control_->state().dbId));
  *dbId = control_->state().dbId;
}

void CDbFormLink::DataSync(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag, VARIANT* path) {
  if (control_ == nullptr) return;
  LinkDataSync(control_->FirstBox(), dbId, index, clearIfMissing, flag, path);
}

// The further operations answer TRUE and change nothing.
int32_t CDbFormLink::Operation9(int32_t, VARIANT*) { return 1; }
int32_t CDbFormLink::Operation10(int32_t*, int32_t) { return 1; }
int32_t CDbFormLink::Operation11(int32_t*) { return 1; }
int32_t CDbFormLink::Operation12(int32_t) { return 1; }
int32_t CDbFormLink::Operation13(int32_t) { return 1; }
