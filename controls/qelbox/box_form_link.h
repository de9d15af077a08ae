// The form box's link: forwards the operations a box answers to its box.
// The box tells its link when it goes, and the link then does nothing, so a
// reference that a container or another control still holds never reaches
// a destroyed box.
#pragma once

#include "controls/common/form_link.h"

class CVOKACtrl;

class CBoxFormLink final : public CFormLink {
 public:
  explicit CBoxFormLink(CVOKACtrl* box) : box_(box) {}
  void ForgetBox() { box_ = nullptr; }
  CVOKACtrl* box() const { return box_; }

  void DataFill(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag) override;
  // The query text is built by the query work; until then it is empty.
  std::string GetDisplayString(int32_t dbId, int32_t structureNumber, int32_t* context) override;
  void SetDataOrQuery(int32_t flag) override;
  void SetDBID(int32_t dbId) override;
  void ClearData(int32_t clear) override;
  void RefreshBox(int32_t dbId) override;
  void DataSync(int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag, VARIANT* path) override;

 private:
  CVOKACtrl* box_;
};
