// PL programs in the drawing program: the window intrinsics open and close
// the program's own sketch windows, the program answers as the drawing
// program, and its dialogs are offered to a program's take-over trigger.
#include "core/files/directories.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/framework/startup.h"
#include "devtools/plasm/plasm.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/pl_bindings.h"
#include "pl/host/pl_dialogs_stack.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/obj_factory.h"
#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/object_bounds.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/display_units.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/pl_window_table.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 12
  ret 0
proc OPENCLOSE 1 1 result int 4
  xres NewSketchWindow
  pushs "From PL"
  xcall NewSketchWindow
  storei 1 1
  xres CloseSketchWindow
  loadi 1 1
  xcall CloseSketchWindow
  storeb 1 5
  loadi 1 1
  storei 0 -19
  ret 0
proc OPENONLY 2 1 result int 4
  xres NewSketchWindow
  pushs "Stays"
  xcall NewSketchWindow
  storei 0 -19
  ret 0
proc APP 3 1 result int 4
  xres GetVOKAApplication
  xcall GetVOKAApplication
  storei 0 -19
  ret 0
proc READSINGLE 4 1 result int 4
  xres ReadSingleMolFile
  pushs "benzene.mol"
  xcall ReadSingleMolFile
  storei 0 -19
  ret 0
proc ATTRS 5 1 result int 4
  reserve 12
  xres NewSketchWindow
  pushs "Attributes"
  xcall NewSketchWindow
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  xres CreateRectangle
  loadi 1 5
  pushr 100
  pushr 100
  pushr 300
  pushr 200
  xcall CreateRectangle
  storei 1 9
  xres SetSkObjPenColor
  loadi 1 9
  pushi 300
  pushi 0
  pushi 128
  xcall SetSkObjPenColor
  xres SetSkObjLocked
  loadi 1 9
  pushb 1
  xcall SetSkObjLocked
  xres GetSkObjType
  loadi 1 9
  xcall GetSkObjType
  storei 0 -19
  ret 0
proc TEXTS 6 1 result int 4
  reserve 16
  xres NewSketchWindow
  pushs "Texts"
  xcall NewSketchWindow
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  xres CreateText
  loadi 1 5
  pushr 100
  pushr 100
  pushr 600
  pushr 300
  pushb 0
  pushi 0
  pushs "Boxed"
  xcall CreateText
  storei 1 9
  xres CreateText
  loadi 1 5
  pushr 100
  pushr 400
  pushr 0
  pushr 0
  pushb 1
  pushi 0
  pushs "Natural"
  xcall CreateText
  storei 1 9
  xres CreateText
  loadi 1 5
  pushr 100
  pushr 700
  pushr 0
  pushr 0
  pushb 1
  pushi 0
  pushs "Boxed later"
  xcall CreateText
  storei 1 13
  xres SetSkObjBox
  loadi 1 13
  pushr 100
  pushr 700
  pushr 600
  pushr 900
  xcall SetSkObjBox
  loadi 1 1
  storei 0 -19
  ret 0
proc PICTURE 7 1 result int 4
  reserve 20
  xres NewSketchWindow
  pushs "Picture"
  xcall NewSketchWindow
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  xres CreateRectangle
  loadi 1 5
  pushr 100
  pushr 100
  pushr 300
  pushr 200
  xcall CreateRectangle
  storei 1 9
  xres SetSkObjPenColor
  loadi 1 9
  pushi 255
  pushi 0
  pushi 0
  xcall SetSkObjPenColor
  xres DeselectAllSkObj
  loadi 1 5
  xcall DeselectAllSkObj
  xres CreateBuffer
  pushi 8
  xcall CreateBuffer
  storei 1 13
  xres RegisterClipboardType
  pushs "Picture rows"
  xcall RegisterClipboardType
  storei 1 17
  xres CopySketchWithPrivateDataToClip
  loadi 1 5
  loadi 1 17
  loadi 1 13
  pushi 0
  xcall CopySketchWithPrivateDataToClip
  loadi 1 1
  storei 0 -19
  ret 0
)";

class PLWindowPrograms : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    std::string path = Doc("windows.epl"), error;
    ASSERT_TRUE(plasm::AssembleToFile(kProgram, path, &error)) << error;
    ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  }
  int32_t Call(const char* routine) {
    int32_t result = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(routine, &result), 0) << routine;
    return result;
  }
};

TEST_F(PLWindowPrograms, AProgramOpensAndClosesAWindowByItsId) {
  const size_t before = Windows().size();
  int32_t id = Call("OpenClose");
  EXPECT_GE(id, kPLFirstWindowID);
  EXPECT_EQ(PLIDToWindow(id), nullptr) << "closed again";
  EXPECT_EQ(Windows().size(), before);
  int32_t kept = Call("OpenOnly");
  ASSERT_NE(PLIDToWindow(kept), nullptr);
  EXPECT_EQ(TitleOf(PLIDToWindow(kept)), "Stays");
  EXPECT_EQ(Windows().size(), before + 1);
}

// A PL program draws into a window of the program and sets the drawn
// item's pen colour (each part cut to its low byte) and locked mark.
TEST_F(PLWindowPrograms, AProgramSetsTheAttributesOfAnItemItDrewInAWindow) {
  const size_t before = Windows().size();
  const int32_t type = Call("Attrs");
  ASSERT_EQ(Windows().size(), before + 1);
  QELWindowRecord* window = Windows().back();
  EXPECT_EQ(TitleOf(window), "Attributes");
  int32_t found = 0;
  WithSketchWindow(window, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].rec == nullptr || (d->sketch->items[i].flags & kItemDeleted)) continue;
      ++found;
      EXPECT_EQ(d->sketch->items[i].type, type);
      EXPECT_EQ(SkHeader(d->sketch, i)->penColor, 44u + 128u * 65536u) << "red 300 keeps its low byte";
      EXPECT_NE(d->sketch->items[i].flags & 0x400, 0) << "locked";
    }
  });
  EXPECT_EQ(found, 1);
}

// A text a program sets in a box, made so or boxed later, is edited in
// place as a text the user typed into a rectangle: it wraps inside its box
// (the edit takes the text's own layout flags). A text of its natural size
// does not.
TEST_F(PLWindowPrograms, TextsAProgramSetsInABoxWrapInTheBoxWhenEditedInPlace) {
  const size_t before = Windows().size();
  Call("Texts");
  ASSERT_EQ(Windows().size(), before + 1);
  std::vector<uint32_t> flags;
  WithSketchWindow(Windows().back(), [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjText && !(d->sketch->items[i].flags & kItemDeleted))
        flags.push_back(QELEditTextGetFlags(GetTextObjText(d->sketch, i)));
  });
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[0], kTextWrapsInBox) << "made in a box";
  EXPECT_EQ(flags[1] & kTextWrapsInBox, 0u) << "natural size";
  EXPECT_EQ(flags[2], kTextWrapsInBox) << "boxed later";
}

// The picture a program puts on the clipboard with its bytes draws the
// sketch in the items' own pens and at full size, whatever the window
// shows: played into 320 x 240, the red rectangle fills the picture but
// for an even margin.
TEST_F(PLWindowPrograms, AProgramsClipboardPictureShowsTheSketchInItsOwnPensAtFullSize) {
  Call("Picture");
  RECT frame{};
  QELGlobalHandle picture = QELGetClipboardMetafile(&frame);
  ASSERT_NE(picture, static_cast<QELGlobalHandle>(0));
  METAFILEPICT mfp{};
  ASSERT_TRUE(qelReadMetafilePict(picture, &mfp));
  HWND window = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, 0, 0, 0, nullptr);
  UpdateWindow(window);
  HDC dc = GetDC(window);
  const COLORREF background = GetPixel(dc, 1, 1);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, 320, 240, nullptr);
  PlayMetaFile(dc, mfp.hMF);
  SetMapMode(dc, MM_TEXT);
  RECT ink{320, 240, 0, 0};
  int red = 0, other = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == background) continue;
      if (GetRValue(c) >= 192 && GetGValue(c) < 64 && GetBValue(c) < 64)
        ++red;
      else
        ++other;
      ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
             std::max<LONG>(ink.bottom, y + 1)};
    }
  ReleaseDC(window, dc);
  DestroyWindow(window);
  QELDeleteMetafile(picture);
  EXPECT_GT(red, 0);
  EXPECT_EQ(other, 0) << "every drawn point is in the rectangle's pen";
  // The rectangle lies centred in the picture's frame and fills most of it.
  EXPECT_NEAR(ink.left, 320 - ink.right, 3);
  EXPECT_NEAR(ink.top, 240 - ink.bottom, 3);
  EXPECT_GE(ink.right - ink.left, 240);
  EXPECT_GE(ink.bottom - ink.top, 150);
}

// The drawing program's code, and no database behind the single-file
// readers: they read nothing and answer 0.
TEST_F(PLWindowPrograms, TheProgramAnswersAsTheDrawingProgram) {
  EXPECT_EQ(Call("App"), 1);
  Fixture("benzene.mol");
  EXPECT_EQ(Call("ReadSingle"), 0);
}

// The program's own dialogs are offered to "SubclassAppDialogTrigger",
// which sees the dialog's template id; answering 0 leaves the dialog alone.
TEST_F(BenzeneWindowTest, TheProgramsDialogsAreOfferedToASubclassTrigger) {
  const char* text =
      "stack 512\nshared SEEN int 4\nproc MAIN 0 0\n  ret 0\n"
      "proc SubclassAppDialogTrigger 1 1 result int 4\n  xres GetTriggerInteger\n  xcall GetTriggerInteger\n"
      "  useshared 0\n  storei 0 0\n  pushi 0\n  storei 0 -19\n  ret 0\n"
      "proc SEEN 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
  std::string path = Doc("offered.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(text, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  bool shown = false;
  VokaAgentWhenWindow(nullptr, "Compare Sketch", [&](HWND dialog) {
    shown = true;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(window_->window, WM_KEYDOWN, VK_F5, 0);
  Pump();
  EXPECT_TRUE(shown) << "the dialog ran as usual";
  int32_t seen = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Seen", &seen), 0);
  EXPECT_EQ(seen, 2088) << "the Compare Sketch dialog's template";
}

}  // namespace

namespace {

// A menu item runs a dialog of the program's own resources under a PL
// dialog procedure: the procedure claims OK and ends the dialog with 42;
// Cancel is left to the dialog.
constexpr const char* kUserDialogProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc SHOW 1 1
  xres RunUserDialog
  pushi 0
  pushi 2032
  pushs ""
  pushs "Dlg"
  xcall RunUserDialog
  storei 1 1
  ret 0
proc DLG 2 1 result int 4
  lea 1 5
  lea 1 9
  xcall GetUserDialogEvent
  loadi 1 5
  pushi 273
  eqi
  jf leave
  loadi 1 9
  pushi 1
  eqi
  jf leave
  pushi 42
  xcall EndUserDialog
  pushi 1
  storei 0 -19
  ret 0
leave:
  pushi 0
  storei 0 -19
  ret 0
proc ENDED 3 1 result int 4
  loadi 1 1
  storei 0 -19
  ret 0
)";

TEST_F(BenzeneWindowTest, AMenuItemRunsADialogUnderItsProcedure) {
  std::string path = Doc("user_dialog.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kUserDialogProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t show = pl::PLAppendMenuItem(0x0300, "Show", "Show");
  ASSERT_GT(show, 0);
  struct Case {
    int32_t button;
    int32_t ended;
  } cases[] = {{IDOK, 42}, {IDCANCEL, 0}};
  for (const Case& c : cases) {
    bool shown = false;
    VokaAgentWhenWindow(nullptr, "Lose Original Coordinates ", [&](HWND dialog) {
      shown = true;
      SendMessageA(dialog, WM_COMMAND, c.button, 0);
    });
    Menu(show);
    EXPECT_TRUE(shown) << c.button;
    int32_t ended = -1;
    ASSERT_EQ(pl::CallPLIntFunctionByName("Ended", &ended), 0);
    EXPECT_EQ(ended, c.ended) << c.button;
  }
  EXPECT_EQ(pl::UserDialogDepthForTest(), 0);
  pl::PLClearBindingsForTest();
}

// A routine named by the trigger takes over the Compare Sketch dialog: it
// claims OK and ends the dialog with a value of its own, so the program
// never sees OK and compares nothing.
constexpr const char* kTakeOverProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc SubclassAppDialogTrigger 1 1 result int 4
  xres SetTriggerString
  pushs "Take"
  xcall SetTriggerString
  storeb 1 17
  pushi 1
  storei 0 -19
  ret 0
proc TAKE 2 1 result int 4 param int 4 param int 4 param int 4 param int 4 param int 4
  lea 1 1
  lea 1 5
  xcall GetUserDialogEvent
  loadi 1 1
  pushi 273
  eqi
  jf leave
  loadi 1 5
  pushi 1
  eqi
  jf leave
  incv 1 9
  pushi 5
  xcall EndUserDialog
  pushi -1
  storei 0 -39
  ret 20
leave:
  pushi 0
  storei 0 -39
  ret 20
proc CLAIMED 3 1 result int 4
  loadi 1 9
  storei 0 -19
  ret 0
)";

TEST_F(BenzeneWindowTest, ARoutineTakingOverADialogClaimsItsOk) {
  std::string path = Doc("take_over.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kTakeOverProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  // A reference the window equals: a comparison would say "Passed ".
  std::string reference = Doc("reference.skc");
  std::vector<char> name(reference.begin(), reference.end());
  name.push_back('\0');
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1); });
  std::string said;
  VokaAgentWhenWindow(nullptr, "Compare Sketch", [&](HWND dialog) {
    SetDlgItemTextA(dialog, 2094, reference.c_str());
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2094, EN_CHANGE), 0);
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND shown) {
      char title[32] = {};
      GetWindowTextA(shown, title, sizeof title);
      said = title;
      SendMessageA(shown, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(window_->window, WM_KEYDOWN, VK_F5, 0);
  Pump();
  VokaAgentReset();
  EXPECT_EQ(said, "") << "nothing was compared";
  int32_t claimed = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Claimed", &claimed), 0);
  EXPECT_EQ(claimed, 1);
}

}  // namespace

namespace {

// The standard dialogs a PL program shows without a template of its own:
// the one-line prompt and the message box.
constexpr const char* kStandardDialogsProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 300
  ret 0
proc ASK 1 1 result int 4
  xres PromptDialog
  pushs "Which mineral?"
  pushi 64
  lea 1 21
  xcall PromptDialog
  btoi
  storei 0 -19
  ret 0
proc FIRST 2 1 result int 4
  loadb 1 21
  btoi
  storei 0 -19
  ret 0
proc SAY 3 1 result int 4
  xres ShowMessageBox
  pushs "Six is no style"
  pushi 6
  xcall ShowMessageBox
  storei 0 -19
  ret 0
)";

// The prompt shows the question and gives back what was typed on OK;
// Cancel answers false and clears the answer. A message box style past the
// platform's last button set shows a plain OK box.
TEST_F(BenzeneWindowTest, AProgramsPromptAndMessageBoxAreAnsweredInTheProgram) {
  std::string path = Doc("standard.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kStandardDialogsProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  struct Case {
    int32_t button;
    int32_t answered;
    int32_t first;
  } cases[] = {{IDOK, 1, 'Q'}, {IDCANCEL, 0, 0}};
  for (const Case& c : cases) {
    std::string question;
    VokaAgentWhenWindow(nullptr, "PL Prompt", [&](HWND dialog) {
      char text[64] = {};
      GetDlgItemTextA(dialog, 100, text, sizeof text);
      question = text;
      SetDlgItemTextA(dialog, 101, "Quartz");
      SendMessageA(dialog, WM_COMMAND, c.button, 0);
    });
    int32_t answered = -1, first = -1;
    ASSERT_EQ(pl::CallPLIntFunctionByName("Ask", &answered), 0);
    ASSERT_EQ(pl::CallPLIntFunctionByName("First", &first), 0);
    EXPECT_EQ(question, "Which mineral?");
    EXPECT_EQ(answered, c.answered) << c.button;
    EXPECT_EQ(first, c.first) << c.button;
  }
  std::string said;
  int buttons = 0;
  VokaAgentWhenWindow("#32770", QELGetAppName(), [&](HWND box) {
    char text[64] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
      buttons += GetDlgItem(box, id) != 0;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  int32_t chosen = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Say", &chosen), 0);
  EXPECT_EQ(said, "Six is no style");
  EXPECT_EQ(buttons, 1) << "OK alone";
  EXPECT_EQ(chosen, IDOK);
}

}  // namespace

namespace {

// DeleteMol on the sketch a window shows, and on a molecule of the
// program's own.
constexpr const char* kDeleteProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc DELWINDOW 1 1 result int 4
  xres GetActiveWindowId
  xcall GetActiveWindowId
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  loadi 1 5
  xcall DeleteMol
  xres GetTotalSkObjs
  loadi 1 5
  xcall GetTotalSkObjs
  storei 0 -19
  ret 0
proc DELOWN 2 1 result int 4
  xres CreateMol
  xcall CreateMol
  storei 1 9
  loadi 1 9
  xcall DeleteMol
  xres GetTotalSkObjs
  loadi 1 9
  xcall GetTotalSkObjs
  storei 0 -19
  ret 0
)";

// A window's sketch is the window's: DeleteMol refuses it ("invalid sketch
// id") and the window keeps its drawing. A molecule of the program's own
// goes, and its id names nothing after.
TEST_F(BenzeneWindowTest, DeleteMolLeavesTheSketchAWindowShows) {
  std::string path = Doc("delete.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kDeleteProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  const int32_t before = ItemsOf(window_);
  ASSERT_GT(before, 0);
  int32_t total = -1;
  pl::PLClearArgErrorForTest();
  ASSERT_EQ(pl::CallPLIntFunctionByName("DelWindow", &total), 0);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), 3);
  EXPECT_EQ(total, before) << "the id still names the window's sketch";
  EXPECT_EQ(ItemsOf(window_), before);
  pl::PLClearArgErrorForTest();
  ASSERT_EQ(pl::CallPLIntFunctionByName("DelOwn", &total), 0);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), 3) << "the deleted id";
  EXPECT_EQ(total, 0);
}

}  // namespace

namespace {

// Molecule A holds an atom and, pasted beside it as a group, a copy of
// molecule B's atom. ATTACH attaches B's atom to A's atom (its answer kept
// for OTHER), then the copy inside A (its answer returned).
constexpr const char* kAttachProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 40
  ret 0
proc ATTACH 1 1 result int 4
  xres CreateMol
  xcall CreateMol
  storei 1 1
  xres CreateAtom
  loadi 1 1
  pushr 100
  pushr 100
  pushr 0
  xcall CreateAtom
  storei 1 5
  xres CreateMol
  xcall CreateMol
  storei 1 9
  xres CreateAtom
  loadi 1 9
  pushr 400
  pushr 100
  pushr 0
  xcall CreateAtom
  storei 1 13
  xres PasteMolInSketch
  loadi 1 9
  loadi 1 1
  xcall PasteMolInSketch
  storei 1 17
  xres GetMolIdOfSkObj
  loadi 1 17
  xcall GetMolIdOfSkObj
  storei 1 21
  xres GetAtomId
  loadi 1 21
  pushi 1
  xcall GetAtomId
  storei 1 25
  xres AttachMolToMol
  loadi 1 5
  loadi 1 13
  pushb 1
  xcall AttachMolToMol
  btoi
  storei 1 29
  xres AttachMolToMol
  loadi 1 5
  loadi 1 25
  pushb 1
  xcall AttachMolToMol
  btoi
  storei 0 -19
  ret 0
proc OTHER 2 1 result int 4
  loadi 1 29
  storei 0 -19
  ret 0
proc COPY 3 1 result int 4
  loadi 1 25
  storei 0 -19
  ret 0
)";

// A fragment of another molecule is attached; one that lies in the
// target's own drawing is refused ("invalid sketch id").
TEST_F(BenzeneWindowTest, AttachMolToMolRefusesAFragmentOfTheTargetsOwnDrawing) {
  std::string path = Doc("attach.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kAttachProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  pl::PLClearArgErrorForTest();
  int32_t own = -1, other = -1, copy = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Attach", &own), 0);
  ASSERT_EQ(pl::CallPLIntFunctionByName("Other", &other), 0);
  ASSERT_EQ(pl::CallPLIntFunctionByName("Copy", &copy), 0);
  ASSERT_GT(copy, 0) << "the pasted copy's atom";
  EXPECT_EQ(other, 1);
  EXPECT_EQ(own, 0);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), 3);
}

}  // namespace

namespace {

// A menu item makes an R-group definition in the active window's sketch
// and sets its rest-H flag: the window's sketch gets its R-logic item.
constexpr const char* kRLogicProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc RLOGIC 1 1
  xres GetActiveWindowId
  xcall GetActiveWindowId
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  xres CreateRGroup
  loadi 1 5
  pushi 1
  xcall CreateRGroup
  storei 1 9
  loadi 1 9
  pushb 1
  xcall SetRGroupRestH
  ret 0
proc RESTH 2 1 result int 4
  xres GetRGroupRestH
  loadi 1 9
  xcall GetRGroupRestH
  btoi
  storei 0 -19
  ret 0
)";

// The R-logic item a program's access makes lies 50 pixels inside the
// top-right corner of the window, with the view zoomed and scrolled.
TEST_F(BenzeneWindowTest, ANewRLogicItemSitsInsideTheWindowsTopRightCorner) {
  Menu(6918);  // Zoom 200%
  SendMessageA(window_->window, WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  std::string path = Doc("rlogic.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kRLogicProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t command = pl::PLAppendMenuItem(0x0300, "R-Logic", "RLogic");
  ASSERT_GT(command, 0);
  Menu(command);
  int32_t restH = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("RestH", &restH), 0);
  EXPECT_EQ(restH, 1);
  pl::PLClearBindingsForTest();
  RECT client{};
  GetClientRect(window_->window, &client);
  POINT corner{-1, -1};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    int32_t item = -1;
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjRLogic && d->sketch->items[i].rec != nullptr) item = i;
    ASSERT_GE(item, 0);
    const SkRect& box = SkHeader(d->sketch, item)->bounds;
    BeginSketchDrawing();
    corner = {VirtualXToDevice(box.right), VirtualYToDevice(box.top)};
    EndSketchDrawing();
  });
  EXPECT_NEAR(corner.x, client.right - 50, 1);
  EXPECT_NEAR(corner.y, client.top + 50, 1);
}

}  // namespace

namespace {

// A program copies a molecule of its own to the clipboard and pastes the
// clipboard into a second one.
constexpr const char* kClipboardProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc COPY 1 1 result int 4
  xres CreateMol
  xcall CreateMol
  storei 1 1
  xres CreateAtom
  loadi 1 1
  pushr 100
  pushr 100
  pushr 0
  xcall CreateAtom
  storei 1 5
  xres CreateAtom
  loadi 1 1
  pushr 340
  pushr 100
  pushr 0
  xcall CreateAtom
  storei 1 9
  xres CreateBond
  loadi 1 5
  loadi 1 9
  xcall CreateBond
  storei 1 13
  loadi 1 1
  xcall CopySketchToClipboard
  pushi 1
  storei 0 -19
  ret 0
proc PASTE 2 1 result int 4
  xres CreateMol
  xcall CreateMol
  storei 1 17
  loadi 1 17
  xcall PasteSketchFromClipboard
  xres GetTotalSkObjs
  loadi 1 17
  xcall GetTotalSkObjs
  storei 0 -19
  ret 0
)";

// The copy is rendered to the Windows clipboard at once (the packed sketch
// and its picture), and a paste from there brings the molecule back.
TEST_F(BenzeneWindowTest, AProgramCopiesASketchToTheClipboardAndPastesItBack) {
  std::string path = Doc("clipboard.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kClipboardProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t done = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Copy", &done), 0);
  ASSERT_EQ(done, 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("QELSK")));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_METAFILEPICT));
  int32_t pasted = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Paste", &pasted), 0);
  EXPECT_GT(pasted, 0);
}

}  // namespace

namespace {

// A menu item works on the active window: renames it and fits its drawing
// to the window.
constexpr const char* kWindowWorkProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc WORK 1 1
  xres GetActiveWindowId
  xcall GetActiveWindowId
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  pushs "Renamed"
  xcall SetSketchWindowTitle
  loadi 1 5
  pushr 0
  pushr 0
  pushr 0
  pushr 0
  xcall ScaleSketch
  ret 0
)";

TEST_F(BenzeneWindowTest, AMenuItemRenamesTheWindowAndFitsItsDrawingToIt) {
  Menu(6918);  // Zoom 200%
  Pump();
  // A line wider than the window beside the ring.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    SkRect visible{};
    GetVisibleSketchRect(&visible);
    ASSERT_GT(visible.right, visible.left);
    AddLineObj(d->sketch, SkRect{visible.left - 1000, visible.top + 100, visible.right + 1000, visible.top + 100});
  });
  std::string path = Doc("window_work.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kWindowWorkProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t command = pl::PLAppendMenuItem(0x0300, "Work", "Work");
  ASSERT_GT(command, 0);
  Menu(command);
  char title[100] = {};
  GetWindowTextA(window_->window, title, sizeof title);
  EXPECT_NE(std::string(title).find("Renamed"), std::string::npos) << title;
  SkRect bounds{}, visible{};
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    CalcSketchBounds(d->sketch);
    GetMatchedBounds(d->sketch, 0, 1, &bounds);
    GetVisibleSketchRect(&visible);
  });
  EXPECT_GE(bounds.left, visible.left);
  EXPECT_GE(bounds.top, visible.top);
  EXPECT_LE(bounds.right, visible.right);
  EXPECT_LE(bounds.bottom, visible.bottom);
  pl::PLClearBindingsForTest();
}

}  // namespace

namespace {

// A menu item writes a two-line text into the active window's drawing at
// its natural size and makes it bold.
constexpr const char* kTextProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc WRITE 1 1
  xres GetActiveWindowId
  xcall GetActiveWindowId
  storei 1 1
  xres GetWindowSketch
  loadi 1 1
  xcall GetWindowSketch
  storei 1 5
  xres CreateText
  loadi 1 5
  pushr 3000
  pushr 2500
  pushr 3100
  pushr 2600
  pushb 1
  pushi 0
  pushs "Two\nlines"
  xcall CreateText
  storei 1 9
  loadi 1 9
  pushs ""
  pushi -1
  pushi 1
  xcall SetSkObjTextFont
  ret 0
)";

TEST_F(BenzeneWindowTest, AMenuItemWritesATextIntoTheWindow) {
  std::string path = Doc("text.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kTextProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t command = pl::PLAppendMenuItem(0x0300, "Write", "Write");
  ASSERT_GT(command, 0);
  pl::PLClearArgErrorForTest();
  Menu(command);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), -1) << "no error";
  int32_t texts = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      if (d->sketch->items[i].type != kObjText || d->sketch->items[i].rec == nullptr) continue;
      ++texts;
      char text[64] = {};
      QELEditTextToStr(GetTextObjText(d->sketch, i), text, sizeof text);
      EXPECT_STREQ(text, "Two\nlines");
      char face[64] = {};
      int32_t size = 0;
      uint8_t mask = 0, style = 0;
      QELEditTextGetStyleFromHdl(GetTextObjText(d->sketch, i), face, &size, &mask, &style);
      EXPECT_EQ(style & 1, 1) << "bold";
      const SkRect& box = SkHeader(d->sketch, i)->bounds;
      EXPECT_EQ(box.left, 3000);
      EXPECT_EQ(box.top, 2500);
      EXPECT_GT(box.bottom - box.top, 100) << "two lines at their natural size";
    }
  });
  EXPECT_EQ(texts, 1);
  pl::PLClearBindingsForTest();
}

}  // namespace

namespace {

// A menu item builds a reaction of two one-atom molecules and lays it out
// with no rectangle given: the window's visible area.
constexpr const char* kLayoutProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 60
  ret 0
proc LAYOUT 1 1
  xres CreateRxn
  xcall CreateRxn
  storei 1 1
  xres CreateMol
  xcall CreateMol
  storei 1 5
  xres CreateAtom
  loadi 1 5
  pushr 0
  pushr 0
  pushr 0
  xcall CreateAtom
  storei 1 9
  xres AddRxnComponent
  loadi 1 1
  loadi 1 5
  pushi 1
  xcall AddRxnComponent
  storei 1 13
  xres AddRxnComponent
  loadi 1 1
  loadi 1 5
  pushi 2
  xcall AddRxnComponent
  storei 1 17
  loadi 1 1
  pushb 0
  pushr 0
  pushr 0
  pushr 0
  pushr 0
  pushr 0
  xcall LayoutRxn
  loadi 1 1
  lea 1 21
  lea 1 29
  lea 1 37
  lea 1 45
  xcall GetSketchBoundingBox
  ret 0
proc LEFT 2 1 result int 4
  loadr 1 21
  rtoi
  storei 0 -19
  ret 0
proc TOP 3 1 result int 4
  loadr 1 29
  rtoi
  storei 0 -19
  ret 0
proc RIGHT 4 1 result int 4
  loadr 1 37
  rtoi
  storei 0 -19
  ret 0
proc BOTTOM 5 1 result int 4
  loadr 1 45
  rtoi
  storei 0 -19
  ret 0
)";

TEST_F(BenzeneWindowTest, AReactionLaidOutWithoutARectangleLiesInTheVisibleArea) {
  Menu(6918);  // Zoom 200%
  SendMessageA(window_->window, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageA(window_->window, WM_HSCROLL, SB_PAGEDOWN, 0);
  Pump();
  std::string path = Doc("layout.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kLayoutProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t command = pl::PLAppendMenuItem(0x0300, "Layout", "Layout");
  ASSERT_GT(command, 0);
  Menu(command);
  auto value = [](const char* name) {
    int32_t v = 0;
    EXPECT_EQ(pl::CallPLIntFunctionByName(name, &v), 0) << name;
    return v;
  };
  const int32_t left = value("Left"), top = value("Top"), right = value("Right"), bottom = value("Bottom");
  ASSERT_GT(right, left);
  SkRect visible{};
  WithSketchWindow(window_, [&](SketchWindowData*) { GetVisibleSketchRect(&visible); });
  ASSERT_GT(visible.left, 0) << "scrolled: the atoms were made at the origin";
  ASSERT_GT(visible.top, 0);
  EXPECT_GE(left, visible.left);
  EXPECT_GE(top, visible.top);
  EXPECT_LE(right, visible.right);
  EXPECT_LE(bottom, visible.bottom);
  pl::PLClearBindingsForTest();
}

}  // namespace

namespace {

// OPEN opens the saved drawing in a window of its own and marks it
// changed; SHUT closes that window through the close questions.
constexpr const char* kFileWindowProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc OPEN 1 1 result int 4
  xres OpenSketchFileWindow
  pushs "saved.skc"
  xcall OpenSketchFileWindow
  storei 1 1
  loadi 1 1
  pushb 1
  xcall SetWindowModified
  loadi 1 1
  storei 0 -19
  ret 0
proc SHUT 2 1 result int 4
  xres CloseSketchWindow
  loadi 1 1
  xcall CloseSketchWindow
  btoi
  storei 0 -19
  ret 0
)";

// A window a program opened and marked changed asks "Save the changes"
// when the program closes it: Cancel keeps it (false), No closes it.
TEST_F(BenzeneWindowTest, AProgramsChangedWindowAsksBeforeTheProgramClosesIt) {
  std::string saved = Doc("saved.skc");
  std::vector<char> name(saved.begin(), saved.end());
  name.push_back('\0');
  WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1); });
  QELSetDirStr((docs_ + "/").c_str(), kQELDirDocument);
  std::string path = Doc("file_window.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kFileWindowProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  const size_t before = Windows().size();
  int32_t id = 0;
  ASSERT_EQ(pl::CallPLIntFunctionByName("Open", &id), 0);
  ASSERT_NE(PLIDToWindow(id), nullptr) << Messages();
  ASSERT_EQ(Windows().size(), before + 1);
  EXPECT_GT(ItemsOf(PLIDToWindow(id)), 0) << "the saved drawing";
  struct Case {
    int answer;
    int32_t closed;
    size_t windows;
  } cases[] = {{IDCANCEL, 0, before + 1}, {IDNO, 1, before}};
  for (const Case& c : cases) {
    std::string said;
    VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [&](HWND box) {
      char text[256] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      SendMessageA(box, WM_COMMAND, c.answer, 0);
    });
    int32_t closed = -1;
    ASSERT_EQ(pl::CallPLIntFunctionByName("Shut", &closed), 0);
    Pump();
    VokaAgentReset();
    EXPECT_NE(said.find("Save the changes"), std::string::npos) << said;
    EXPECT_EQ(closed, c.closed) << c.answer;
    EXPECT_EQ(Windows().size(), c.windows) << c.answer;
  }
}

}  // namespace

namespace {

// ADD moves a two-atom molecule of the program into the active window;
// LEFT answers what the program's molecule still holds.
constexpr const char* kAddProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 20
  ret 0
proc ADD 1 1
  xres CreateMol
  xcall CreateMol
  storei 1 1
  xres CreateAtom
  loadi 1 1
  pushr 5000
  pushr 3000
  pushr 0
  xcall CreateAtom
  storei 1 5
  xres CreateAtom
  loadi 1 1
  pushr 5240
  pushr 3000
  pushr 0
  xcall CreateAtom
  storei 1 9
  xres CreateBond
  loadi 1 5
  loadi 1 9
  xcall CreateBond
  storei 1 13
  xres GetActiveWindowId
  xcall GetActiveWindowId
  storei 1 17
  loadi 1 17
  loadi 1 1
  xcall AddSketchToWindow
  ret 0
proc LEFT 2 1 result int 4
  xres GetTotalSkObjs
  loadi 1 1
  xcall GetTotalSkObjs
  storei 0 -19
  ret 0
)";

// The merged objects are the window's selection and nothing else is; the
// program's molecule is left empty but still there.
TEST_F(BenzeneWindowTest, AMoleculeAddedToTheWindowIsItsSelection) {
  std::string path = Doc("add.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(kAddProgram, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t command = pl::PLAppendMenuItem(0x0300, "Add", "Add");
  ASSERT_GT(command, 0);
  Menu(776);  // Select All: the ring is selected before
  Menu(command);
  int32_t selectedAtoms = 0, unselectedAtoms = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    std::function<void(Sketch*, bool)> walk = [&](Sketch* s, bool inSelected) {
      for (int32_t i = 0; i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        bool selected = inSelected || (s->items[i].flags & kItemSelected) != 0;
        if (s->items[i].type == kObjAtom) (selected ? selectedAtoms : unselectedAtoms) += 1;
        if (Sketch* c = GetObjChildSketch(s, i)) walk(c, selected);
      }
    };
    walk(d->sketch, false);
  });
  EXPECT_EQ(selectedAtoms, 2) << "the two added atoms";
  EXPECT_EQ(unselectedAtoms, 6) << "the ring";
  int32_t left = -1;
  pl::PLClearArgErrorForTest();
  ASSERT_EQ(pl::CallPLIntFunctionByName("Left", &left), 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pl::PLLastArgErrorForTest(), -1) << "the id still names a sketch";
  pl::PLClearBindingsForTest();
}

}  // namespace
