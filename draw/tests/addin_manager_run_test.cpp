// The add-in manager in the drawing program, as a PL program and a user
// meet it: the program opens the manager (12157), the user installs a demo
// add-in from its install information file on the Installation page and
// sees it in the add-in list; the program then counts it and removes it.
// Pictures of the three pages go to VOKA_PNG_DIR.
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/modules.h"
#include "platform/profile.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program a PL programmer writes against the manager's intrinsics.
const char kManagerProgram[] = R"(
stack 1024
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  ret 0
proc INIT 1 1 result int 4
  reserve 4
  pushi 0
  xcall 12155
  storei 0 -19
  ret 0
proc SHOW 2 1 result int 4
  xcall 12157
  pushi 1
  storei 0 -19
  ret 0
proc INSTALLED 3 1 result int 4
  reserve 4
  xcall 12004
  storei 0 -19
  ret 0
proc RUNNING 4 1 result int 4
  reserve 4
  xcall 12005
  storei 0 -19
  ret 0
proc REMOVE 5 1 result int 4
  reserve 4
  pushs "DEMO"
  xcall 12156
  storei 0 -19
  ret 0
)";

// The demo add-in's program: it marks itself running when it starts and
// asks to be unloaded when it is disabled.
const char kDemoProgram[] = R"(
stack 512
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  reserve 4
  pushs "DEMO"
  xcall 12002
  ret 0
proc DEMODisable 1 1 result int 4
  pushi -11
  storei 0 -19
  ret 0
)";

// A PL program's atom in the drawing program: a nitrogen with a single and
// a double bond, then a third bond, then a positive charge; and the item
// counts of the program's menus. Globals: 1 the molecule, 5 the nitrogen,
// 9 13 17 its carbon neighbours, 21 a bond.
const char kAtomsAndMenusProgram[] = R"(
stack 2048
xil vokaaim.dll 12000 12174
proc MAIN 0 0
  reserve 32
  ret 0
proc BUILD 1 1 result int 4
  xres CreateMol
  xcall CreateMol
  storei 1 1
  xres CreateAtom
  loadi 1 1
  pushr 0
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 5
  loadi 1 5
  pushi 7
  xcall SetAtomType
  xres CreateAtom
  loadi 1 1
  pushr 1
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 9
  xres CreateAtom
  loadi 1 1
  pushr 0
  pushr 1
  pushr 0
  xcall CreateAtom
  storei 1 13
  xres CreateAtom
  loadi 1 1
  pushr -1
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 17
  xres CreateBond
  loadi 1 5
  loadi 1 9
  xcall CreateBond
  storei 1 21
  xres CreateBond
  loadi 1 5
  loadi 1 13
  xcall CreateBond
  storei 1 21
  loadi 1 21
  pushi 2
  xcall SetBondType
  loadi 1 5
  storei 0 -19
  ret 0
proc THIRDBOND 2 1 result int 4
  xres CreateBond
  loadi 1 5
  loadi 1 17
  xcall CreateBond
  storei 0 -19
  ret 0
proc CHARGE 3 1 result int 4
  loadi 1 5
  pushi 1
  xcall SetAtomCharge
  pushi 1
  storei 0 -19
  ret 0
proc SUM 4 1 result int 4
  reserve 4
  loadi 1 5
  xcall 12093
  storei 0 -19
  ret 0
proc VALENCE 5 1 result int 4
  reserve 4
  loadi 1 5
  xcall 12094
  storei 0 -19
  ret 0
proc CARBON 6 1 result int 4
  reserve 4
  loadi 1 9
  xcall 12094
  storei 0 -19
  ret 0
proc UNKNOWN 7 1 result int 4
  reserve 4
  pushi 999999
  xcall 12094
  storei 0 -19
  ret 0
proc FILEITEMS 8 1 result int 4
  reserve 4
  pushi 512
  xcall 12071
  storei 0 -19
  ret 0
proc NOMENU 9 1 result int 4
  reserve 4
  pushi 1792
  xcall 12071
  storei 0 -19
  ret 0
)";

using Steps = std::vector<std::function<void(HWND)>>;

// Step i, then what it queued itself, then step i + 1; the last closes.
void Chain(std::shared_ptr<Steps> steps, size_t i, HWND dlg) {
  if (i == steps->size()) {
    VokaAgentAddStep([dlg] { PostMessageA(dlg, WM_COMMAND, IDOK, 0); });
    return;
  }
  VokaAgentAddStep([steps, i, dlg] {
    (*steps)[i](dlg);
    Chain(steps, i + 1, dlg);
  });
}

HWND PageItem(HWND dlg, int id) {
  for (const VokaWindowInfo& child : VokaAgentListWindows(dlg))
    if (HWND item = GetDlgItem(child.hwnd, id)) return item;
  return 0;
}

void AltKey(char c) {
  VokaAgentKey(VK_MENU, true);
  VokaAgentKey(static_cast<UINT>(c), true);
  VokaAgentKey(static_cast<UINT>(c), false);
  VokaAgentKey(VK_MENU, false);
}

void KeepPicture(HWND dlg, const char* name) {
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    mkdir(keep, 0755);
    UpdateWindow(dlg);
    VokaWriteWindowPng(dlg, (std::string(keep) + "/" + name).c_str());
  }
}

class AddInManagerRun : public DrawProgramTest {
 protected:
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    voka::SetModuleSearchDirForTesting("");
    DrawProgramTest::TearDown();
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  void Assemble(const char* source, const std::string& path) {
    std::string error;
    ASSERT_TRUE(plasm::AssembleToFile(source, path, &error)) << error;
  }
  int32_t Call(const char* name) {
    int32_t result = -99;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &result), 0) << name;
    return result;
  }
};

TEST_F(AddInManagerRun, AProgramAndAUserInstallListAndRemoveADemoAddIn) {
  std::string startup = Doc("drwstart/"), source = Doc("demo-source/");
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  mkdir(source.c_str(), 0755);
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);

  Write(source + "demo.inf", "ID=DEMO\nNAME=Demo\nPROGRAM=DEMOPROG\nVERSION=202\nSIZE=0\n"
                             "[SUPPORT FILES]\nDEMO1.DAT=\n");
  Write(source + "DEMO1.DAT", "data");
  Assemble(kDemoProgram, source + "DEMOPROG.EPL");
  Assemble(kManagerProgram, Doc("manager.epl"));
  ASSERT_EQ(pl::LoadPLProgram(Doc("manager.epl").c_str()), 1);
  EXPECT_EQ(Call("INIT"), 0);
  EXPECT_EQ(Call("INSTALLED"), 0);

  VokaTestAgentEnable(true);
  VokaAgentReset();
  std::vector<std::string> listed;
  std::string completion;
  auto steps = std::make_shared<Steps>(Steps{
      [](HWND dlg) {
        KeepPicture(dlg, "draw_addin_manager_list_empty.png");
        AltKey('I');
      },
      [&](HWND dlg) {
        KeepPicture(dlg, "draw_addin_manager_installation.png");
        VokaAgentWhenWindow("#32770", "Select Add-in to Install", [&](HWND open) {
          SetDlgItemTextA(open, 1152, (source + "demo.inf").c_str());
          PostMessageA(open, WM_COMMAND, IDOK, 0);
        });
        VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [&](HWND box) {
          for (const VokaWindowInfo& child : VokaAgentListWindows(box))
            if (child.cls == "Static" && !child.text.empty()) completion = child.text;
          PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        PostMessageA(GetParent(PageItem(dlg, 119)), WM_COMMAND, 119, 0);
      },
      // The Installation page's Alt+S is its Set As button: the list page
      // comes first.
      [](HWND) { AltKey('D'); },
      [&](HWND dlg) {
        HWND list = PageItem(dlg, 107);
        LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
          char text[256] = "";
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          listed.push_back(text);
        }
        KeepPicture(dlg, "draw_addin_manager_list.png");
        AltKey('S');
      },
      [](HWND dlg) { KeepPicture(dlg, "draw_addin_manager_system_information.png"); },
  });
  VokaAgentWhenWindow("#32770", "VOKA/Draw Add-in Manager 2.0.2", [steps](HWND dlg) { Chain(steps, 0, dlg); });
  EXPECT_EQ(Call("SHOW"), 1);
  for (const std::string& failure : VokaAgentFailureLog()) ADD_FAILURE() << failure;

  EXPECT_EQ(completion.rfind("Installation of Demo is complete.", 0), 0u) << completion;
  EXPECT_EQ(listed, std::vector<std::string>{"Demo"});
  struct stat st;
  EXPECT_EQ(stat((startup + "DEMOPROG.EPL").c_str(), &st), 0) << "installed into the start-up directory";
  EXPECT_EQ(stat((startup + "DEMO1.DAT").c_str(), &st), 0);
  EXPECT_EQ(Call("INSTALLED"), 1);
  EXPECT_EQ(Call("RUNNING"), 1) << "the demo's program ran once and marked itself";
  // Removing the set disables the running demo, whose program asks to be
  // unloaded.
  EXPECT_EQ(Call("REMOVE"), 0);
  EXPECT_EQ(Call("INSTALLED"), 0);
  EXPECT_EQ(Call("RUNNING"), 0);
  EXPECT_EQ(pl::FindPLProgram("DEMOPROG"), -1) << "the demo's program was unloaded";
}

// The valence a PL program should expect for an atom of its sketch, from
// the atom's element, bonds and charge as the program holds them.
TEST_F(AddInManagerRun, AProgramAsksTheValenceOfItsAtoms) {
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  Assemble(kAtomsAndMenusProgram, Doc("valence.epl"));
  ASSERT_EQ(pl::LoadPLProgram(Doc("valence.epl").c_str()), 1);
  ASSERT_GT(Call("BUILD"), 0);
  EXPECT_EQ(Call("SUM"), 3);
  EXPECT_EQ(Call("VALENCE"), 3);
  EXPECT_EQ(Call("CARBON"), 4);
  ASSERT_GT(Call("THIRDBOND"), 0);
  EXPECT_EQ(Call("SUM"), 4);
  EXPECT_EQ(Call("VALENCE"), 5) << "a nitrogen with four bond orders is pentavalent";
  Call("CHARGE");
  EXPECT_EQ(Call("VALENCE"), 4) << "an ammonium nitrogen";
  EXPECT_EQ(Call("UNKNOWN"), 0);
}

// The program's menus as a PL program counts them: the File menu of the
// frame's bar, and no menu 1792 in the drawing program.
TEST_F(AddInManagerRun, AProgramCountsTheItemsOfTheProgramsMenus) {
  voka::SetModuleSearchDirForTesting(VOKA_AIM_MODULE_DIR);
  ASSERT_EQ(Start(), 1);
  Assemble(kAtomsAndMenusProgram, Doc("menus.epl"));
  ASSERT_EQ(pl::LoadPLProgram(Doc("menus.epl").c_str()), 1);
  HWND top = GetActiveWindow();
  while (top != 0 && GetParent(top) != 0) top = GetParent(top);
  HMENU bar = top != 0 ? GetMenu(top) : 0;
  ASSERT_NE(bar, HMENU(0));
  int file = -1;
  for (int i = 0; i < GetMenuItemCount(bar) && file < 0; ++i) {
    char text[64] = "";
    GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (std::string(text) == "&File") file = i;
  }
  ASSERT_GE(file, 0);
  int items = GetMenuItemCount(GetSubMenu(bar, file));
  EXPECT_GT(items, 5);
  EXPECT_EQ(Call("FILEITEMS"), items);
  EXPECT_EQ(Call("NOMENU"), -1);
}

}  // namespace
