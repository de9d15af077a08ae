// The Floating Boxes page of Box Properties on a reaction box: a position
// takes a field the rules allow, refuses a structure field, and a typed
// number of decimal places is stored without a range check.
#include "base/forms/box_record.h"
#include "base/properties/box_properties.h"
#include "base/properties/floating_page.h"
#include "base/shell/tests/base_program.h"
#include "core/dialogs/tab_pages.h"
#include "core/dialogs/dialog_engine.h"
#include "devtools/basedriver/sample_database.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <filesystem>
#include <string>

namespace {

class FloatingPage : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    std::string sdfile = Doc("collection.sdf");
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/collection.sdf", sdfile);
    std::string error;
    DSInit(10, nullptr);
    ASSERT_EQ(MakeSampleDatabase(Doc("r.db"), {{"MOL", 9, 0}, {"YIELD", 4, 0}, {"RXN", 10, 0}}, sdfile, 1,
                                 "Sample", &error),
              1)
        << error;
    DSEnd();
    ASSERT_EQ(Start(Doc("r.db")), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    form_ = NewEmptyForm(2);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    RECT coords{720, 720, 2880, 1440};
    FormObject scratch{};
    scratch.kind = kObjBox;
    InitNewBox(&scratch);
    FormObject* box = AddFormObj(form, kObjBox, &coords, nullptr, scratch.data);
    ASSERT_NE(box, nullptr);
    LockFormObj(box);
    int32_t rxn = DSGetFieldNumber("RXN");
    box->box->display.fieldType = DSGetFieldType(rxn);
    SetDisplayField(&box->box->display, rxn);
    box->box->floatBlock = NewFloatingBlock();
    UnlockFormObj(box);
    QELGlobalUnlock(form_);
    SetLastBoxPropertiesTabForTest(kBoxPageFloating);
    SetFloatPositionForTest(0);
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    if (form_ != 0) FreeForm(form_);
    BaseProgramTest::TearDown();
  }
  // What position p of the box's block holds.
  FieldDisplay Entry(int32_t p) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* box = FormObjAt(form, 0);
    LockFormObj(box);
    auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(box->box->floatBlock));
    FieldDisplay entry = block->entries[p];
    QELGlobalUnlock(box->box->floatBlock);
    UnlockFormObj(box);
    QELGlobalUnlock(form_);
    return entry;
  }
  void ChooseField(HWND dialog, const char* name) {
    HWND list = GetDlgItem(dialog, 413);
    int32_t field = DSGetFieldNumber(name);
    char path[130] = {};
    DSGetPathName(path, sizeof path, field);
    LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(path));
    ASSERT_GE(at, 0) << path;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(413, LBN_SELCHANGE), static_cast<LPARAM>(list));
  }

  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
};

TEST_F(FloatingPage, APositionTakesAllowedFieldsAndTypedDecimals) {
  std::string said;
  std::string caption;
  VokaAgentAddStep([&] {
    HWND dialog = 0;
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.text == "Box Properties") dialog = w.hwnd;
    }
    ASSERT_NE(dialog, 0u);
    ASSERT_EQ(QELGetCurrentTabPage(qelRecordOfWindow(dialog)), kBoxPageFloating);
    ChooseField(dialog, "MOL");  // a structure field: refused
    said = Messages();
    SendMessageA(dialog, WM_COMMAND, 406, 0);  // above the arrow
    ChooseField(dialog, "YIELD");
    char text[64] = {};
    GetDlgItemTextA(dialog, 406, text, sizeof text);
    caption = text;
    SetDlgItemTextA(dialog, 10020, "25");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10020, EN_CHANGE), 0);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EditBoxProperties(window_, form_, 0, 0);
  EXPECT_NE(said.find("Graphic fields are not valid"), std::string::npos) << said;
  EXPECT_EQ(Entry(0).field, -1) << "the refused field left the position as it was";
  EXPECT_EQ(Entry(2).field, DSGetFieldNumber("YIELD"));
  EXPECT_EQ(caption, "YIELD");
  EXPECT_EQ(Entry(2).decimals, 25) << "stored without the range check";
}

}  // namespace
