// Structures saved as named objects and restored into a form's box.
#include "base/database/object_dialogs.h"
#include "base/database/structure_object_data.h"
#include "base/search/tests/form_search_fixture.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_objects.h"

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

}  // namespace
