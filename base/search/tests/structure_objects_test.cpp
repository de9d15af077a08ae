// Structures saved as named objects and restored into a form's box.
#include "base/database/object_dialogs.h"
#include "base/database/structure_object_data.h"
#include "base/search/tests/form_search_fixture.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"
#include "core/framework/window_ops.h"

namespace {

// Chooses the structure object of that name in the Select Object dialog.
void Choose(const char* name) {
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Select Object", [name](HWND d) {
    HWND list = GetDlgItem(d, 15);
    LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
}

class StructureObjectTest : public FormSearchTest {};

TEST_F(StructureObjectTest, AReactionDoesNotGoIntoAStructureField) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(StoreStructureObject("rx", SampleReaction(), 1, "reaction"), 1);
  ASSERT_EQ(StoreStructureObject("ccl", ReferenceQuery("carbon-chlorine"), 1, "C-Cl"), 1);
  PutQueryIntoMolBox(window, ReferenceQuery("benzene"));
  Choose("rx");
  std::string said;
  VokaAgentWhenWindow("#32770", nullptr, [&said](HWND box) {
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RestoreStructureObject(window, 1, FormOf(window)), 0);
  EXPECT_NE(said.find("incompatible"), std::string::npos) << said;
  VokaAgentReset();
  Choose("ccl");
  EXPECT_EQ(RestoreStructureObject(window, 1, FormOf(window)), 1);
}

// Database > Save Structure: the Object Name dialog takes a name typed with
// blanks around it, a description, and Read-Only; the box's structure is
// stored under the trimmed name and locked. Saving over a read-only
// structure is refused with its name.
TEST_F(StructureObjectTest, SaveStructureStoresTheBoxsStructureUnderTheTypedName) {
  QELWindowRecord* window = StartOnNci();
  ASSERT_NE(window, nullptr);
  PutQueryIntoMolBox(window, ReferenceQuery("benzene"));
  VokaTestAgentEnable(true);
  bool permanentOffered = false;
  VokaAgentWhenWindow("#32770", "Object Name", [&](HWND d) {
    permanentOffered = IsDlgButtonChecked(d, 22) == BST_CHECKED && IsWindowEnabled(GetDlgItem(d, 22));
    SetDlgItemTextA(d, 20, "  ring ");
    SetDlgItemTextA(d, 16, "a six-ring");
    SendMessageA(d, WM_COMMAND, 21, 0);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 1542, 0);
  Pump();
  EXPECT_TRUE(permanentOffered);
  int32_t number = DSGetObjNumberFromName(-1, "ring");
  ASSERT_GE(number, 0) << Messages();
  char description[48] = "";
  int32_t flags = 0;
  DSGetObjDesc(number, nullptr, nullptr, description, sizeof description);
  DSGetObjInfo(number, &flags, nullptr, nullptr, 0);
  EXPECT_STREQ(description, "a six-ring");
  EXPECT_EQ(flags & 1, 0) << "stored permanent";
  EXPECT_EQ(DSGetObjLock(number), 1);

  // The same name again: the object is read-only, so the dialog stays open
  // with the message, and Cancel stores nothing.
  std::string said;
  VokaAgentWhenWindow("#32770", "Object Name", [&](HWND d) {
    SetDlgItemTextA(d, 20, "ring");
    VokaAgentWhenWindow("#32770", nullptr, [&, d](HWND box) {
      if (box == d) return;
      char text[512] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    PostMessageA(d, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 1542, 0);
  Pump();
  EXPECT_EQ(said, "<ring> is read-only. Unable to save.");
  EXPECT_EQ(DSGetObjNumberFromName(-1, "ring"), number);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
