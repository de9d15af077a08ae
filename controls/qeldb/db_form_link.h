// The database control's link: answers a box's question for the database
// id (opening the database on demand) and passes record moves on to the
// first bound box. The control tells its link when it goes.
#pragma once

#include "controls/common/form_link.h"

class CDbctl32Ctrl;

class CDbFormLink final : public CFormLink {
 public:
  explicit CDbFormLink(CDbctl32Ctrl* control) : control_(control) {}
  void ForgetControl() { control_ = nullptr; }

  void GetDBID(int32_t* dbId) override;
  void DataSync(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag, VARIANT* path) override;
  int32_t Operation9(int32_t a, VARIANT* out) override;
  int32_t Operation10(int32_t* out, int32_t a) override;
  int32_t Operation11(int32_t* out) override;
  int32_t Operation12(int32_t a) override;
  int32_t Operation13(int32_t a) override;

 private:
  CDbctl32Ctrl* control_;
};
