// Group 4000 beside the dialogs: units, menus, resource modules, the
// clipboard with formats of the program's choosing, hooks and directories.
#include "core/clipboard/custom_data.h"
#include "core/dialogs/help.h"
#include "core/files/directories.h"
#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "pl/core/intrinsic_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_file_services.h"
#include "pl/host/group4000_hooks.h"
#include "pl/host/group4000_menus.h"
#include "pl/host/group4000_resources.h"
#include "pl/host/object_handles.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/trigger_state.h"
#include "platform/common_dialogs.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"
#include "pl/host/tests/fake_shell.h"
#include "pl/host/tests/fixtures/plres_module.h"
#include "pl/host/tests/pl_dialog_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace pl {
namespace {

// Calls the intrinsics by number with pointers to their arguments and result, then checks the
// answer, the reported argument error and what the call left behind in menus, clipboard,
// directories, hooks and windows. The typed helpers wrap the inherited Call and fill the result
// with a marker first, so that an intrinsic that writes nothing can show up. Much of the state
// under test lives outside the fixture, so it is reset around the tests, and several tests put
// back a directory, cursor or host program themselves. Modal dialogs are answered by agent steps
// queued before the call that opens them.
class Group4000Test : public PLDialogTest {
 protected:
  // The ids expected below depend on these resets: modules number from 1 and hooks from 0 only
  // when the tables start empty, and a binding left by another test would spoil the binding
  // counts.
  void SetUp() override {
    PLDialogTest::SetUp();
    RegisterTestResourceModule();
    PLResetResourceModulesForTest();
    PLResetHooksForTest();
    PLResetFileMenuForTest();
    PLClearBindingsForTest();
    TestHookCalls().clear();
  }
  void TearDown() override {
    PLResetResourceModulesForTest();
    PLResetHooksForTest();
    PLClearBindingsForTest();
    PLDialogTest::TearDown();
  }
  // The marker -12345 stays in place when the intrinsic writes no result, so it cannot pass for a
  // plausible 0 or -1. An error of -1 means that the call reported none.
  int32_t IntCall(int n, std::initializer_list<void*> args, int* error = nullptr) {
    int32_t v = -12345;
    int e = Call(n, args, &v);
    if (error != nullptr) *error = e;
    return v;
  }
  // The result is a single byte. Its marker 0xEE reads as true, so an EXPECT_FALSE also proves
  // that the intrinsic wrote its answer.
  bool BoolCall(int n, std::initializer_list<void*> args) {
    uint8_t v = 0xEE;
    Call(n, args, &v);
    return v != 0;
  }
  // A result that was not written comes back as "junk", which keeps it apart from an intrinsic
  // that answered with an empty string.
  std::string StrCall(int n, std::initializer_list<void*> args) {
    char text[4096] = "junk";
    Call(n, args, text);
    return text;
  }
  // A File menu with "&Export" at position 3 on the frame's menu bar.
  HMENU MakeMenuBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    // The item ids share the high byte 0x02, and the binding test names this menu as 0x0200 by
    // that byte.
    AppendMenuA(file, MF_STRING, 0x0201, "&New");
    AppendMenuA(file, MF_STRING, 0x0202, "&Open...");
    AppendMenuA(file, MF_STRING, 0x0203, "&Export");
    AppendMenuA(file, MF_STRING, 0x0204, "E&xit");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), "&Edit");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    return file;
  }
};

TEST_F(Group4000Test, UnknownUnitsActAsSketchUnitsAndTheAngstromFactorWaitsForSetUnits) {
  int32_t seven = 7;
  Call(4000, {&seven});
  EXPECT_EQ(IntCall(4001, {}), 3);
  int32_t angstrom = 4;
  Call(4000, {&angstrom});
  // Taken while the earlier factor is in force. Setting the factor to 100 is visible to 4003 at
  // once, but conversion keeps the old one until 4000 selects unit 4 again; then 1000 sketch units
  // give 1000 / 100 = 10.
  double before = SketchToPLUnits(1000);
  double factor = 100.0;
  Call(4002, {&factor});
  double shown = 0;
  Call(4003, {}, &shown);
  EXPECT_DOUBLE_EQ(shown, 100.0);
  EXPECT_DOUBLE_EQ(SketchToPLUnits(1000), before);
  Call(4000, {&angstrom});
  EXPECT_DOUBLE_EQ(SketchToPLUnits(1000), 10.0);
}

TEST_F(Group4000Test, ResourceModuleIsCountedByNameInAnyCase) {
  char lower[] = "plrestest";
  char upper[] = "PLRESTEST";
  int32_t id = IntCall(4019, {lower});
  ASSERT_GE(id, 1);
  EXPECT_EQ(IntCall(4019, {upper}), id);
  // Two loads under one entry need two unloads: the first answers 0 because a load remains, the
  // second answers 1 as the module goes, and the third finds nothing and answers -1.
  EXPECT_EQ(IntCall(4079, {&id}), 0);
  EXPECT_EQ(IntCall(4079, {&id}), 1);
  EXPECT_EQ(IntCall(4079, {&id}), -1);
  // Valid ids run from 1 to 50, so 0 and 51 are the nearest values outside on either side.
  for (int32_t bad : {0, 51, -3}) EXPECT_EQ(IntCall(4079, {&bad}), -1) << bad;
  char missing[] = "nosuchmodule";
  int error = -1;
  EXPECT_EQ(IntCall(4019, {missing}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  // A module named by a long path loads under that path; the table keeps
  // its first 520 characters.
  for (size_t length : {520u, 521u, 600u}) {
    // The suffix "/plrestest" has 10 characters, so the path has exactly the given length: 520 is
    // 510 letters plus the suffix. The second load must find the same entry even when the table
    // holds a cut name, so the lookup has to allow for the cut.
    std::string path = std::string(length - 10, 'd') + "/plrestest";
    int32_t longId = IntCall(4019, {path.data()}, &error);
    EXPECT_GE(longId, 1) << length;
    EXPECT_EQ(IntCall(4019, {path.data()}), longId) << length;
  }
}

TEST_F(Group4000Test, FiftyResourceModulesLoadAndTheFiftyFirstFails) {
  for (int k = 1; k <= 51; ++k) {
    // The folder part makes each name different, so every load takes a new entry instead of
    // raising the count of an existing one. The ids follow the loop from 1 to 50.
    std::string name = "m" + std::to_string(k) + "/plrestest";
    int error = -1;
    EXPECT_EQ(IntCall(4019, {name.data()}, &error), k <= 50 ? k : 0) << k;
    EXPECT_EQ(error, k <= 50 ? -1 : kArgErrFailed) << k;
  }
}

TEST_F(Group4000Test, StringsDataAndDialogsComeFromTheLoadedModule) {
  char name[] = "plrestest";
  int32_t id = IntCall(4019, {name});
  ASSERT_GE(id, 1);
  int32_t stringId = 2;
  // The size counts the terminating zero: 9 leaves room for the 8 characters of "A longer", and
  // the rest of the string is cut.
  int32_t size = 9;
  char text[32] = "xxxxxxxxxxxxxxx";
  uint8_t ok = 0;
  Call(4083, {&id, &stringId, &size, text}, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_STREQ(text, "A longer");
  // Module id 0 is refused, and the text from the call before must be emptied rather than left
  // standing.
  int32_t none = 0;
  Call(4083, {&none, &stringId, &size, text}, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_STREQ(text, "");

  char type[] = "PLDATA";
  int32_t resId = 12;
  int32_t buffer = -1;
  int32_t bytes = -1;
  Call(4105, {&id, type, &resId, &buffer, &bytes}, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(bytes, 5);
  uint32_t length = 0;
  const uint8_t* data = PLGetPtrFromBufID(buffer, &length);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(length, 5u);
  EXPECT_EQ(data[3], 0x07);
  // The buffer id and byte count still hold the values of the successful load, so the zeros
  // checked below prove that a failed load clears both.
  int32_t absent = 13;
  Call(4105, {&id, type, &absent, &buffer, &bytes}, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(buffer, 0);
  EXPECT_EQ(bytes, 0);

  ASSERT_EQ(Load("d.epl", DialogProcAnswering("DLG", 0)), 1);
  // Queued before 4020, because that call runs the dialog and returns only once it is closed. No
  // pending steps afterwards shows that the dialog really appeared and was answered.
  VokaAgentWhenWindow("#32770", "Module Dialog", [](HWND d) { VokaAgentCommand(d, IDOK); });
  int32_t templateId = 760;
  char program[] = "";
  char proc[] = "DLG";
  EXPECT_EQ(IntCall(4020, {&id, &templateId, program, proc}), 1);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
}

TEST_F(Group4000Test, PLFileMenuIsAddedOnceAfterExport) {
  HMENU file = MakeMenuBar();
  int before = GetMenuItemCount(file);
  EXPECT_FALSE(BoolCall(4015, {}));
  Call(4016, {});
  EXPECT_EQ(GetMenuItemCount(file), before + 2);
  Call(4016, {});
  EXPECT_EQ(GetMenuItemCount(file), before + 2);
  char text[64] = {0};
  // Positions count from 0: "&Export" is at 2, so index 4 leaves one place between it and the new
  // submenu.
  GetMenuStringA(file, 4, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "P&L");
  HMENU pl = GetSubMenu(file, 4);
  ASSERT_NE(pl, static_cast<HMENU>(0));
  EXPECT_EQ(GetMenuItemCount(pl), 2);
  GetMenuStringA(pl, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Debug PL Program");
  EXPECT_EQ(static_cast<int32_t>(GetMenuItemID(pl, 1)), PLFileMenuId() + 2);
  // Adding the submenu is not a change by a program.
  EXPECT_FALSE(BoolCall(4015, {}));
}

TEST_F(Group4000Test, MenusChangedOnlyByBindingsAndChangingCalls) {
  MakeMenuBar();
  int32_t command = 0x0201;
  int32_t zero = 0;
  int32_t three = 3;
  // These three calls must leave the changed flag of 4015 clear; 4012 below is the first call here
  // that sets it.
  IntCall(4009, {});
  IntCall(4059, {&command, &three});
  char hook[] = "nohook";
  char none[] = "";
  BoolCall(4050, {none, hook});
  EXPECT_FALSE(BoolCall(4015, {}));
  uint8_t on = 1;
  Call(4012, {&command, &on});
  EXPECT_TRUE(BoolCall(4015, {}));
  EXPECT_TRUE(BoolCall(4013, {&command}));
  (void)zero;
}

TEST_F(Group4000Test, BoundItemsGoIntoTheFrameMenusAndAParentTakesItsSubmenuAlong) {
  HMENU file = MakeMenuBar();
  int before = GetMenuItemCount(file);
  int32_t parent = 0;
  int32_t submenu = PLInsertHierMenu(0x0200, 1, "Tools", "First", "P1", &parent);
  ASSERT_NE(submenu, 0);
  EXPECT_EQ(GetMenuItemCount(file), before + 1);
  // The submenu call made two bindings, the parent and its first item. This one and "Other" bring
  // the count to 4; removing the parent takes its two items along, which leaves 1.
  AddPLBinding(submenu + 2, 0, "P2");
  int32_t other = PLAppendMenuItem(0x0200, "Other", "P3");
  EXPECT_EQ(other & 0xFF00, 0x0200);
  ASSERT_EQ(PLBindingCountForTest(), 4);
  RemovePLBinding(parent, false);
  EXPECT_EQ(PLBindingCountForTest(), 1);
  Call(4010, {&other});
  EXPECT_EQ(PLBindingCountForTest(), 0);
  EXPECT_EQ(GetMenuItemCount(file), before + 1);
}

TEST_F(Group4000Test, CustomFormatTravelsThroughTheClipboardAndInPictureComments) {
  char name[] = "PLTestFormat";
  int32_t type = IntCall(4053, {name});
  ASSERT_GE(type, 0);
  EXPECT_EQ(IntCall(4053, {name}), type);
  // Format names are told apart by case, unlike the names of resource modules.
  char other[] = "pltestformat";
  EXPECT_NE(IntCall(4053, {other}), type);

  int32_t source = 0;
  uint8_t* bytes = PLAllocatePLBuffer(6, &source);
  ASSERT_NE(bytes, nullptr);
  memcpy(bytes, "abc\0ef", 6);
  // More than the 6 bytes in the buffer is asked for. The zero in the middle of the data shows
  // that it is copied by length and not as a string that ends there.
  int32_t tooLarge = 100;
  Call(4054, {&source, &tooLarge, &type});
  EXPECT_TRUE(BoolCall(4063, {&type}));
  int32_t size = 0;
  int32_t pasted = IntCall(4055, {&type, &size});
  ASSERT_NE(pasted, 0);
  // The clipboard keeps whole blocks, rounded up as the platform's blocks are.
  ASSERT_GE(size, 6);
  uint32_t length = 0;
  const uint8_t* copy = PLGetPtrFromBufID(pasted, &length);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(memcmp(copy, "abc\0ef", 6), 0);

  // Only a picture on the clipboard: the data come from its comments.
  RECT frame{0, 0, 100, 100};
  ASSERT_NE(QELOpenMetafile(&frame), 0);
  QELPutMetafileComment(type, "hidden", 6);
  QELGlobalHandle picture = QELCloseMetafile();
  ASSERT_NE(picture, static_cast<QELGlobalHandle>(0));
  QELCopyMetafileToClipboard(picture, type, 0);
  // The paste below comes after this delete, so the clipboard must not depend on the handle given
  // to it.
  QELDeleteMetafile(picture);
  // 4063 asks about the format itself and says no, while 4055 goes on to search the picture's
  // comments and still finds the data.
  EXPECT_FALSE(BoolCall(4063, {&type}));
  pasted = IntCall(4055, {&type, &size});
  ASSERT_NE(pasted, 0);
  EXPECT_EQ(size, 6);
  copy = PLGetPtrFromBufID(pasted, &length);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), length), "hidden");

  // Nothing of the format: "failed" and no buffer.
  QELEmptyClipboard();
  CloseClipboard();
  int error = -1;
  EXPECT_EQ(IntCall(4055, {&type, &size}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  int32_t badBuffer = 12345;
  int32_t zero = 0;
  EXPECT_EQ(Call(4054, {&badBuffer, &zero, &type}), kArgErrBufferId);
}

TEST_F(Group4000Test, HookSeesTheCallsInItsRangeUntilRemoved) {
  char library[] = "plrestest";
  char entry[] = "TestPLHook";
  int32_t low = 4001;
  int32_t high = 4001;
  int32_t before = 2;
  int32_t hook = IntCall(4108, {library, entry, &low, &high, &before});
  ASSERT_EQ(hook, 0);
  IntCall(4001, {});
  // 4000 lies just below the range 4001 to 4001, so the hook must not record it.
  int32_t units = 3;
  Call(4000, {&units});
  EXPECT_EQ(TestHookCalls(), std::vector<int32_t>{4001});
  uint8_t off = 0;
  EXPECT_TRUE(BoolCall(4110, {&hook, &off}));
  int32_t outside = 7;
  EXPECT_FALSE(BoolCall(4110, {&outside, &off}));
  EXPECT_TRUE(BoolCall(4109, {&hook}));
  // Removing a record that is already free still succeeds; only a number outside the table, such
  // as 7, is refused.
  EXPECT_TRUE(BoolCall(4109, {&hook}));
  EXPECT_FALSE(BoolCall(4109, {&outside}));
  IntCall(4001, {});
  EXPECT_EQ(TestHookCalls().size(), 1u);

  // A failed install must not use up a record, which the next successful install shows by getting
  // number 0.
  char missingEntry[] = "NoSuchEntry";
  EXPECT_EQ(IntCall(4108, {library, missingEntry, &low, &high, &before}), -1);
  char missingLibrary[] = "nosuchlib";
  EXPECT_EQ(IntCall(4108, {missingLibrary, entry, &low, &high, &before}), -1);
  // The free record is taken again.
  EXPECT_EQ(IntCall(4108, {library, entry, &low, &high, &before}), 0);
  // The library is loaded by the name the record keeps, at most 260
  // characters: a longer path loses its last character.
  struct {
    size_t length;
    int32_t hook;
  } named[] = {{260, 1}, {261, -1}};
  // Record 0 is taken by now, so the path of 260 gets 1. At 261 the kept name ends in "plrestes",
  // which names no module, and the install gives -1.
  for (const auto& c : named) {
    std::string path = std::string(c.length - 10, 'd') + "/plrestest";
    EXPECT_EQ(IntCall(4108, {path.data(), entry, &low, &high, &before}), c.hook) << c.length;
  }
}

TEST_F(Group4000Test, AFileNamedWithoutAFolderIsCopiedFromThePLFolder) {
  char name[] = "PLFileFormat";
  int32_t type = IntCall(4053, {name});
  int32_t pl = 94;
  std::string folder = StrCall(4045, {&pl});
  ASSERT_FALSE(folder.empty());
  std::string file = "copied_from_pl.bin";
  {
    // The folder from 4045 ends in a separator, so the file name follows it directly.
    std::ofstream out(folder + file, std::ios::binary);
    out << "pl bytes";
  }
  EXPECT_TRUE(BoolCall(4061, {file.data(), &type}));
  int32_t size = 0;
  int32_t pasted = IntCall(4055, {&type, &size});
  ASSERT_NE(pasted, 0);
  uint32_t length = 0;
  const uint8_t* copy = PLGetPtrFromBufID(pasted, &length);
  ASSERT_NE(copy, nullptr);
  // Only the first 8 bytes are compared, because the pasted block may be longer than the file.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), 8), "pl bytes");
  std::remove((folder + file).c_str());
}

TEST_F(Group4000Test, ALongFolderReachesTheProgramAsItsFirst255Characters) {
  // A folder of 258 characters, the longest a directory code keeps.
  std::filesystem::path base = std::filesystem::temp_directory_path() / "plctl_long_folder";
  std::string folder = base.string();
  folder += "/" + std::string(120, 'a');
  // Two levels keep each name within the usual 255-character limit. With a base of 22 characters
  // the path has 143 after the first level, and 258 - 143 - 1 gives 114 letters. The base must
  // stay under 136 characters, or the unsigned subtraction leaves no name or wraps.
  folder += "/" + std::string(258 - folder.size() - 1, 'b');
  ASSERT_EQ(folder.size(), 258u);
  std::filesystem::create_directories(folder);
  int32_t code = 95;
  char saved[300] = {0};
  QELGetDirStr(saved, code);
  // QELSetDirStr takes a file path and keeps its folder, hence the made-up "file" here and in the
  // call that restores the saved directory.
  ASSERT_EQ(QELSetDirStr((folder + "/file").c_str(), code), 1);
  EXPECT_EQ(StrCall(4045, {&code}), folder.substr(0, 255));
  QELSetDirStr((std::string(saved) + "file").c_str(), code);
  std::filesystem::remove_all(base);
}

TEST_F(Group4000Test, ATriggerStringReachesTheProgramAsItsFirst255Characters) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  for (size_t length : {255u, 256u, 300u}) {
    std::string given = text.substr(0, length);
    // The length passed includes the terminating zero. The three lengths just fit, exceed by one
    // and exceed by far the 255 characters that a program receives.
    PLSetTriggerValues(0, given.data(), static_cast<int32_t>(length + 1), false);
    EXPECT_EQ(StrCall(4095, {}), text.substr(0, 255)) << length;
  }
  PLSetTriggerValues(0, nullptr, 0, false);
  // This program is of system type 1.
  EXPECT_EQ(IntCall(4112, {}), 1);
}

TEST_F(Group4000Test, DirectoryCodesOutsideTheListGiveNothing) {
  struct Case {
    int32_t code;
    // The codes 90 and 97 are the ends of the list, with 89 and 98 just outside; 5090 stands
    // alone, so 5091 gives nothing.
    bool empty;
  } cases[] = {{89, true}, {90, false}, {97, false}, {98, true}, {5091, true}, {94, false}, {5090, false}};
  for (const Case& c : cases) {
    int32_t code = c.code;
    EXPECT_EQ(StrCall(4045, {&code}).empty(), c.empty) << c.code;
  }
  int32_t code = 89;
  char path[] = "/tmp";
  EXPECT_FALSE(BoolCall(4046, {&code, path}));
  code = 96;
  std::string dir = dir_;
  EXPECT_TRUE(BoolCall(4046, {&code, dir.data()}));
}

TEST_F(Group4000Test, TheStartupDirectoryIsTheRunningProgramsOwn) {
  // An add-in installed from the database program must land where that
  // program loads its start-up programs.
  int32_t code = 5090;
  const std::string draw = StrCall(4045, {&code});
  EXPECT_EQ(draw, pl::GetPLStartupDir(0));
  pl::PLSetHostProgram(pl::kPLBaseProgram);
  const std::string base = StrCall(4045, {&code});
  // The host program is a setting outside the fixture, so it is put back as soon as the second
  // path has been read.
  pl::PLSetHostProgram(pl::kPLDrawProgram);
  EXPECT_EQ(base, pl::GetPLStartupDir(1));
  EXPECT_NE(base, draw);
}

TEST_F(Group4000Test, SetPLCursorKeepsItsCursorUntilAnOtherKindFreesIt) {
  int32_t kind = 1;
  Call(4044, {&kind});
  HCURSOR wait = GetCursor();
  QELResetCursor();
  EXPECT_EQ(GetCursor(), wait) << "the program's cursor stays";
  kind = 3;
  Call(4044, {&kind});
  QELResetCursor();
  EXPECT_EQ(GetCursor(), wait) << "kind 3 changes nothing";
  kind = 2;
  Call(4044, {&kind});
  HCURSOR cross = GetCursor();
  EXPECT_NE(cross, wait);
  QELWaitCursor();
  EXPECT_EQ(GetCursor(), cross);
  // A kind without a cursor of its own shows the arrow and ends the hold, so QELWaitCursor works
  // again below.
  kind = 9;
  Call(4044, {&kind});
  EXPECT_EQ(GetCursor(), LoadCursorA(0, IDC_ARROW));
  QELWaitCursor();
  EXPECT_EQ(GetCursor(), wait) << "changes are allowed again";
  QELAllowCursorChanges(1);
}

TEST_F(Group4000Test, WindowTitleIsTheCurrentSketchWindowsElseTheActiveWindows) {
  char title[] = "Set by PL";
  Call(4058, {title});
  EXPECT_EQ(StrCall(4057, {}), "Set by PL");
  FakeShell shell;
  QELWindowRecord* window = shell.Open(nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PushSketchWindow(window));
  char sketch[] = "Sketch title";
  Call(4058, {sketch});
  char text[64] = {0};
  // Read from the window itself, to show that 4058 changed its real title and not just the text
  // that 4057 returns.
  GetWindowTextA(window->window, text, sizeof text);
  EXPECT_STREQ(text, "Sketch title");
  EXPECT_EQ(StrCall(4057, {}), "Sketch title");
  PopSketchWindow();
  EXPECT_EQ(StrCall(4057, {}), "Set by PL") << "the other window kept its title";
  // A longer title reaches the program as its first 255 characters.
  std::string longTitle;
  for (int i = 0; i < 300; ++i) longTitle += static_cast<char>('a' + i % 26);
  Call(4058, {longTitle.data()});
  EXPECT_EQ(StrCall(4057, {}), longTitle.substr(0, 255));
}

TEST_F(Group4000Test, PrinterSetupMarksTheCurrentSketchOnlyWhenConfirmed) {
  FakeShell shell;
  QELWindowRecord* window = shell.Open(nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PushSketchWindow(window));
  // Cancel has to come first: the flag set by OK stays on the sketch and would make a later Cancel
  // look as if it had marked it.
  for (int button : {IDCANCEL, IDOK}) {
    VokaAgentWhenWindow("#32770", "Print Setup",
                        [button](HWND dialog) { SendMessageA(dialog, WM_COMMAND, button, 0); });
    Call(4048, {});
    EXPECT_EQ(VokaAgentPendingSteps(), 0u);
    Sketch* s = shell.LockSketchOf(window);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((s->flags & 0x8000) != 0, button == IDOK) << button;
    shell.UnlockSketchOf(window);
  }
  PopSketchWindow();
}

TEST_F(Group4000Test, HelpWindowShowsTheContextOfItsFirstArgument) {
  std::string help = dir_ + "help/";
  std::filesystem::create_directories(help);
  std::ofstream(help + "vokadesk.hlp") << "help";
  QELSetDirStr(help.c_str(), kQELDirHelp);
  // Forgets earlier requests, so that the one read back must come from this call.
  VokaResetHelpRequests();
  int32_t context = 42, unused = 7;
  char text[] = "ignored";
  Call(4081, {&context, &unused, text});
  VokaHelpRequest request{};
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(request.data, 42u);
}

// The modifier keys of the last stored mouse event answer the mask; with
// nothing stored (the drawing program) the answer is always false.
TEST_F(Group4000Test, MouseModifierStateAnswersTheStoredKeys) {
  // The mask of 4098 numbers the keys differently from the stored mouse state: control is 4 in the
  // mask but 8 when stored, and a stored 4 means shift. Testing the mask directly against the
  // stored bits would therefore fail here.
  int32_t control = 4, shift = 16;
  PLStoreMouseModifierStates(0);
  EXPECT_FALSE(BoolCall(4098, {&control}));
  PLStoreMouseModifierStates(8);  // control held
  EXPECT_TRUE(BoolCall(4098, {&control}));
  EXPECT_FALSE(BoolCall(4098, {&shift}));
  PLStoreMouseModifierStates(4);  // shift held
  EXPECT_TRUE(BoolCall(4098, {&shift}));
  PLStoreMouseModifierStates(0);
}

}  // namespace
}  // namespace pl
