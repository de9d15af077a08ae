// A PL program in the database program writes a text file under a bare
// name: it lands in the PL programs' directory, the number padded to its
// width. File > P&L, added by a program, runs the program chosen in the
// Open dialog.
#include "base/shell/tests/base_program.h"
#include "core/files/directories.h"
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/pl_errors.h"
#include "pl/core/program_table.h"
#include "pl/host/group4000_menus.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST_F(BaseProgramTest, AProgramWritesATextFileUnderABareName) {
  ASSERT_EQ(Start(), 1);
  const char* text =
      "stack 512\nproc MAIN 0 0\n  reserve 8\n  pushs \"base-out.txt\"\n  pushs \"w\"\n  lea 0 1\n"
      "  opentext\n  loadi 0 1\n  selfile\n  pushi 7\n  writei 4\n  writeln\n  endio\n  lea 0 1\n  close\n  ret 0\n";
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  pl::PLClearLastError();
  ASSERT_EQ(pl::LoadPLProgramFromBytes("files", bytes.data(), bytes.size()), 1);
  EXPECT_EQ(pl::PLGetLastError().id, 0) << pl::PLGetLastError().text;
  char dir[300] = {};
  QELGetDirStr(dir, 94);
  std::ifstream in(std::string(dir) + "base-out.txt", std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "   7\n");
}

// The program's text of a writer of "chosen.txt" in the PL directory.
const char* kWriter =
    "stack 512\nproc MAIN 0 0\n  reserve 8\n  pushs \"chosen.txt\"\n  pushs \"w\"\n  lea 0 1\n"
    "  opentext\n  loadi 0 1\n  selfile\n  pushi 3\n  writei 1\n  writeln\n  endio\n  lea 0 1\n  close\n"
    "  ret 0\n";

class PLFileMenu : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    pl::PLResetFileMenuForTest();
  }
  void TearDown() override {
    BaseProgramTest::TearDown();
    pl::PLResetFileMenuForTest();
  }
  HMENU FileMenu() { return GetSubMenu(GetMenu(QELGetFrameHandle()), 0); }
  std::string TextAt(HMENU menu, int position) {
    char text[80] = "";
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
  }
};

// The submenu sits after Export behind a separator; Execute runs the
// program chosen in the Open dialog, and a second call adds nothing. The
// file the program names without a folder lands where the user started
// the program, not in the program's own folder.
TEST_F(PLFileMenu, ExecuteRunsTheProgramChosenInTheOpenDialog) {
  std::string work = home_.path() + "/work";
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  ASSERT_EQ(Start(), 1);
  VokaTestAgentEnable(true);
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile("stack 256\nproc MAIN 0 0\n  xcall 4016\n  xcall 4016\n  ret 0\n",
                                    Doc("adds.epl"), &error))
      << error;
  ASSERT_TRUE(plasm::AssembleToFile(kWriter, Doc("writer.epl"), &error)) << error;
  int before = GetMenuItemCount(FileMenu());
  ASSERT_EQ(pl::LoadPLProgram(Doc("adds.epl").c_str()), 1);
  HMENU file = FileMenu();
  ASSERT_EQ(GetMenuItemCount(file), before + 2) << "a separator and P&L, once";
  int exportAt = -1;
  for (int i = 0; i < GetMenuItemCount(file); ++i)
    if (TextAt(file, i) == "&Export") exportAt = i;
  ASSERT_GT(exportAt, 0) << "Export is in the File menu";
  EXPECT_TRUE(GetMenuState(file, static_cast<UINT>(exportAt + 1), MF_BYPOSITION) & MF_SEPARATOR)
      << "a separator after Export";
  EXPECT_EQ(TextAt(file, exportAt + 2), "P&L");
  HMENU pl = GetSubMenu(file, exportAt + 2);
  ASSERT_NE(pl, 0u);
  ASSERT_EQ(GetMenuItemCount(pl), 2);
  EXPECT_EQ(TextAt(pl, 0), "&Execute PL Program");
  EXPECT_EQ(TextAt(pl, 1), "&Debug PL Program");
  // A file of that name beside the program would hide where this run wrote.
  char programDir[300] = {};
  QELGetDirStr(programDir, 90);
  std::filesystem::remove(std::string(programDir) + "chosen.txt");
  std::string program = Doc("writer.epl");
  VokaAgentWhenWindow(nullptr, "Open", [program](HWND open) {
    SetDlgItemTextA(open, edt1, program.c_str());
    SendMessageA(open, WM_COMMAND, IDOK, 0);
  });
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  SendMessageA(frame, WM_COMMAND, static_cast<WPARAM>(GetMenuItemID(pl, 0)), 0);
  Pump();
  std::ifstream in(work + "/chosen.txt", std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "3\n") << "the chosen program ran and wrote where the user works";
  EXPECT_FALSE(std::filesystem::exists(std::string(programDir) + "chosen.txt"));
}

}  // namespace
