// A test container with the three modules registered (the core, the
// database control and the form box), in a scratch settings root.
#pragma once

#include "devtools/testcontainer/test_container.h"
#include "platform/modules.h"
#include "platform/test_agent.h"
#include "platform/tests/scratch_home.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testcontainer {

// Every message waiting in this thread's queue, dispatched.
inline void PumpMessages() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A form box bound to DB1's field, placed on form; null when a step failed.
inline PlacedControl* PlaceBoundBox(TestContainer* form, const char* name, const char* field) {
  PlacedControl* box = form->Place("QELBox.QelBoxCtrl.1", name);
  EXPECT_NE(box, nullptr);
  if (box == nullptr) return nullptr;
  EXPECT_EQ(box->PutText("DBControlName", "DB1"), S_OK);
  EXPECT_EQ(box->PutText("FieldName", field), S_OK);
  return box;
}

// DB1's Search on query; whether it found records.
inline bool SearchDb1(TestContainer* form, const char* query) {
  PlacedControl* db = form->Find("DB1");
  EXPECT_EQ(db->PutText("QueryString", query), S_OK);
  VARIANT result;
  EXPECT_EQ(db->Call("Search", nullptr, 0, &result), S_OK);
  const bool found = result.vt == VT_BOOL && result.boolVal != 0;
  VariantClear(&result);
  PumpMessages();
  return found;
}

// The database control DB1 on database and its first bound box Box1 on
// field, placed on form; the box, or null when a step failed.
inline PlacedControl* PlaceDbAndFirstBox(TestContainer* form, const std::string& database, const char* field) {
  PlacedControl* db = form->Place("QELDB.QELDBControl.1", "DB1");
  PlacedControl* box = db != nullptr ? form->Place("QELBox.QelBoxCtrl.1", "Box1") : nullptr;
  if (box == nullptr || db->PutText("Database", database) != S_OK || db->PutText("DataControlName", "Box1") != S_OK ||
      box->PutText("DBControlName", "DB1") != S_OK || box->PutText("FieldName", field) != S_OK)
    return nullptr;
  return box;
}

class FormWithModules : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(CONTAINER_MODULE_DIR);
    form_ = std::make_unique<TestContainer>();
    for (const char* module : {"vokalib.dll", "qeldb.ocx", "qelbox.ocx"})
      ASSERT_EQ(form_->RegisterModule(module), S_OK) << module;
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    form_.reset();
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }
  std::unique_ptr<TestContainer> form_;
};

}  // namespace testcontainer
