// The dialog-control built-ins run from a PL dialog procedure: the program
// loads the test resource module, runs its dialog "Module Controls" under
// its procedure DLG, and DLG runs row N when the dialog gets the command
// 1000 + N. The rows act on the dialog's edit, list box, combo box, check
// box, radio buttons and frame; each row's answer and error are compared
// while the dialog is up, then what the dialog shows, then the rows that
// run with no dialog. Every host that serves the built-ins runs the same.
#pragma once

#include "pl/core/host_calls.h"
#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace pl_rows {

constexpr int32_t kDialogEdit = 301;
constexpr int32_t kDialogList = 302;
constexpr int32_t kDialogCombo = 303;
constexpr int32_t kDialogCheck = 304;
constexpr int32_t kDialogFirstRadio = 305;
constexpr int32_t kDialogFrame = 308;
constexpr int32_t kNoControl = 999;
constexpr int32_t kFirstRowCommand = 1000;

// Globals the rows share: the selection, a rectangle, the dialog's own
// rectangle, the sketch drawn; the procedure's bookkeeping from slot 90.
enum DialogSlot {
  kSelStart = 0,
  kSelEnd,
  kRectLeft,
  kRectTop,
  kRectRight,
  kRectBottom,
  kDialogLeft,
  kDialogTop,
  kDialogRight,
  kDialogBottom,
  kDialogSketch,
  kDialogSketchRect,
  kDialogModule = 90,
  kDialogEvent,
  kDialogParam,
  kDialogAnswer,
  kDialogNotify,
  kDialogShown,
};

// A by-reference boolean in the global byte at 1590, and its value.
inline const std::string kOkRef = "  lea 1 1590\n";
inline const std::string kOk = "  loadb 1 1590\n  btoi\n";

inline std::string Slot(int slot) { return std::to_string(1 + 4 * slot); }
inline std::string SetG(int slot, int32_t v) { return Int(v) + "  storei 1 " + Slot(slot) + "\n"; }
// start * 100 + end of the kept selection.
inline std::string SelectionAnswer() { return G(kSelStart) + "  pushi 100\n  muli\n" + G(kSelEnd) + "  addi\n"; }
inline std::string RectRefs(int first) { return RefG(first) + RefG(first + 1) + RefG(first + 2) + RefG(first + 3); }

// Rows of one list: `combo` says whether it is the combo box.
inline std::vector<Row> DialogListRows(int32_t id, const std::string& kind, bool combo) {
  auto count = [&] { return Call("GetDialogListCount", Int(id)); };
  auto selection = [&] { return Call("GetDialogListSelection", Int(id)); };
  auto entry = [&](int32_t index, const std::string& text) {
    return Call("GetDialogListEntry", Int(id) + Int(index)) + StrIs(text);
  };
  auto add = [&](const std::string& text) { return Call("AddDialogListEntry", Int(id) + Str(text), kNone) + Pop; };
  auto insert = [&](int32_t index, const std::string& text) {
    return Call("InsertDialogListEntry", Int(id) + Int(index) + Str(text), kNone) + Pop;
  };
  auto select = [&](int32_t index) { return Call("SetDialogListSelection", Int(id) + Int(index), kNone) + Pop; };
  std::vector<Row> rows = {
      {kind + ": empty", count(), 0},
      {kind + ": nothing selected", selection(), 0},
      {kind + ": the first added is selected", add("b") + selection(), 1},
      {kind + ": index 0 appends", insert(0, "c") + entry(2, "c") + entry(1, "b") + "  addi\n", 2},
      {kind + ": index 1 goes in front", insert(1, "a") + entry(1, "a"), 1},
      {kind + ": three", count(), 3},
      {kind + ": no entry 9", entry(9, ""), 1, pl::kArgErrFailed},
      {kind + ": third selected", select(3) + selection(), 3},
      {kind + ": adding keeps the selection", add("d") + selection(), 3},
      {kind + ": second deleted", Call("DeleteDialogListEntry", Int(id) + Int(2), kNone) + Pop + entry(2, "c"), 1},
      {kind + ": three again", count(), 3},
      {kind + ": redraw off, on, update",
       Call("SetDialogListRedraw", Int(id) + "  pushb 0\n", kNone) + Pop +
           Call("SetDialogListRedraw", Int(id) + "  pushb 1\n", kNone) + Pop + Call("UpdateDialogList", Int(id), kNone),
       0},
  };
  if (!combo) rows.push_back({kind + ": selecting 0 clears the selection", select(0) + selection(), 0});
  rows.push_back({kind + ": cleared", Call("ClearDialogList", Int(id), kNone) + Pop + count(), 0});
  return rows;
}

// The rows run while the dialog is up; the last one draws a rectangle
// four times as wide as high into the frame (unselected: a selected item
// is drawn with its handles, as in a window).
inline std::vector<Row> DialogControlRows() {
  using pl::kArgErrNoActiveWindow;
  using pl::kArgErrValue;
  auto text = [](const std::string& t) { return Call("GetDialogItemText", Int(kDialogEdit) + RefStr(), kNone) + Pop + StrVarIs(t); };
  const int32_t e = kDialogEdit;
  std::vector<Row> rows = {
      {"text", Call("SetDialogItemText", Int(e) + Str("12.5x"), kNone) + Pop + text("12.5x"), 1},
      {"text cut to its room", Call("GetDialogItemText", Int(e) + "  pushi 3\n  lea 1 1000\n", kNone) + Pop + StrVarIs("12"), 1},
      {"not a whole integer", Call("GetDialogItemInteger", Int(e) + kOkRef) + Pop + kOk, 0},
      {"integer", Call("SetDialogItemInteger", Int(e) + Int(-42), kNone) + Pop + Call("GetDialogItemInteger", Int(e) + kOkRef), -42},
      {"whole", kOk, 1},
      {"real to two decimals", Call("SetDialogItemReal", Int(e) + Real(3.14159) + Int(2), kNone) + Pop + text("3.14"), 1},
      {"read as a real", Call("GetDialogItemReal", Int(e) + kOkRef) + "  pushr 10\n  mulr\n  rtoi\n", 31},
      {"a whole real", kOk, 1},
      {"all the text selected", Call("SelectDialogItemText", Int(e), kNone) + Pop +
                                    Call("GetDialogItemSelection", Int(e) + RefG(kSelStart) + RefG(kSelEnd), kBool) + Pop +
                                    SelectionAnswer(),
       4},
      {"a range selected", Call("SetDialogItemSelection", Int(e) + Int(1) + Int(3), kBool), 1},
      {"the range", Call("GetDialogItemSelection", Int(e) + RefG(kSelStart) + RefG(kSelEnd), kBool) + Pop + SelectionAnswer(), 103},
      {"the range deleted", Call("DeleteDialogItemSelection", Int(e), kBool) + Pop + text("34"), 1},
      {"select in no control", Call("SetDialogItemSelection", Int(kNoControl) + Int(0) + Int(1), kBool), 0, kArgErrNoActiveWindow},
      {"selection of no control", SetG(kSelStart, 7) + SetG(kSelEnd, 7) +
                                      Call("GetDialogItemSelection", Int(kNoControl) + RefG(kSelStart) + RefG(kSelEnd), kBool) +
                                      SelectionAnswer() + "  addi\n",
       0, kArgErrNoActiveWindow},
      {"delete in no control", Call("DeleteDialogItemSelection", Int(kNoControl), kBool), 0, kArgErrNoActiveWindow},
      // Buttons.
      {"checked", Call("CheckDialogItem", Int(kDialogCheck) + "  pushb 1\n", kNone) + Pop +
                      Call("IsDialogItemChecked", Int(kDialogCheck), kBool),
       1},
      {"unchecked", Call("CheckDialogItem", Int(kDialogCheck) + "  pushb 0\n", kNone) + Pop +
                        Call("IsDialogItemChecked", Int(kDialogCheck), kBool),
       0},
      {"radio B", Call("CheckDialogRadioButton", Int(305) + Int(307) + Int(306), kNone) + Pop +
                      Call("GetCheckedRadioButton", Int(305) + Int(307)),
       306},
      {"radio A unchecks B", Call("CheckDialogRadioButton", Int(305) + Int(307) + Int(305), kNone) + Pop +
                                 Call("IsDialogItemChecked", Int(306), kBool),
       0},
      {"none checked in B..C", Call("GetCheckedRadioButton", Int(306) + Int(307)), 0},
      {"last below first", Call("GetCheckedRadioButton", Int(307) + Int(305)), 0, kArgErrValue},
  };
  for (const auto& list : {DialogListRows(kDialogList, "list box", false), DialogListRows(kDialogCombo, "combo box", true)})
    rows.insert(rows.end(), list.begin(), list.end());
  std::vector<Row> rest = {
      // Rectangles.
      {"edit moved", Call("SetDialogItemRect", Int(e) + Int(10) + Int(20) + Int(110) + Int(45), kBool), 1},
      {"where it went", Call("GetDialogItemRect", Int(e) + RectRefs(kRectLeft), kBool) + Pop + G(kRectLeft) +
                            "  pushi 1000\n  muli\n" + G(kRectTop) + "  addi\n",
       10020},
      {"its size", G(kRectRight) + G(kRectLeft) + "  subi\n  pushi 1000\n  muli\n" + G(kRectBottom) + G(kRectTop) + "  subi\n  addi\n", 100025},
      {"the dialog's own", Call("GetDialogItemRect", Int(0) + RectRefs(kDialogLeft), kBool), 1},
      {"no such control", SetG(kRectLeft, 7) + SetG(kRectBottom, 7) + Call("GetDialogItemRect", Int(kNoControl) + RectRefs(kRectLeft), kBool) +
                              G(kRectLeft) + "  addi\n" + G(kRectTop) + "  addi\n" + G(kRectRight) + "  addi\n" + G(kRectBottom) + "  addi\n",
       0},
      {"invalidated", Call("InvalidateDialogRect", Int(50) + Int(50) + Int(0) + Int(0) + "  pushb 1\n", kNone), 0},
      // Enabling and showing; the dialog shows the effect.
      {"edit disabled", Call("EnableDialogItem", Int(e) + "  pushb 0\n", kNone), 0},
      {"radio C hidden", Call("ShowDialogItem", Int(307) + "  pushb 0\n", kNone), 0},
      // A sketch drawn into the frame.
      {"no sketch draws nothing", Call("DrawSketchInDialogItem", Int(kDialogFrame) + Int(987654), kNone), 0},
      {"sketch", Keep("CreateSketch", "", kDialogSketch) + Pop +
                     Keep("CreateRectangle", G(kDialogSketch) + Real(0) + Real(0) + Real(2000) + Real(500),
                          kDialogSketchRect) +
                     "  pushi 0\n  gti\n  btoi\n" + Call("DeselectAllSkObj", G(kDialogSketch), kNone) + Pop +
                     Call("SetSkObjPenColor", G(kDialogSketchRect) + Int(255) + Int(0) + Int(0), kNone) + Pop,
       1},
      {"drawn into no control", Call("DrawSketchInDialogItem", Int(kNoControl) + G(kDialogSketch), kNone), 0,
       kArgErrNoActiveWindow},
      {"drawn into the frame", Call("DrawSketchInDialogItem", Int(kDialogFrame) + G(kDialogSketch), kNone), 0},
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

// The rows run with no dialog up, and the values kept while it was.
inline std::vector<Row> NoDialogRows() {
  using pl::kArgErrNoActiveWindow;
  return {
      {"no dialog: set text", Call("SetDialogItemText", Int(kDialogEdit) + Str("x"), kNone), 0, kArgErrNoActiveWindow},
      {"no dialog: text cleared", Call("GetDialogItemText", Int(kDialogEdit) + RefStr(), kNone) + Pop + StrVarIs(""), 1,
       kArgErrNoActiveWindow},
      {"no dialog: count", Call("GetDialogListCount", Int(kDialogList)), 0, kArgErrNoActiveWindow},
      {"no dialog: checked radio", Call("GetCheckedRadioButton", Int(305) + Int(307)), 0, kArgErrNoActiveWindow},
      {"no dialog: rectangle", Call("GetDialogItemRect", Int(0) + RectRefs(kRectLeft), kBool), 0, kArgErrNoActiveWindow},
      {"no dialog: enable", Call("EnableDialogItem", Int(kDialogEdit) + "  pushb 1\n", kNone), 0, kArgErrNoActiveWindow},
      {"the list box's notice", G(kDialogNotify), 2},
      {"the dialog's answer", G(kDialogShown), IDOK},
  };
}

// SHOW loads the module, runs its dialog under DLG and unloads the module; DLG runs row N on
// the command 1000 + N and keeps its answer, keeps the notice code of a
// list-box command and leaves every other event to the dialog; ANSWER
// gives the kept answer.
inline std::string DialogProcedures(size_t rows) {
  auto g = [](int slot) { return "  loadi 1 " + Slot(slot) + "\n"; };
  auto keep = [](int slot) { return "  storei 1 " + Slot(slot) + "\n"; };
  std::string s = "proc SHOW 1000 1\n" + Call("LoadExternalResourceModule", Str("plrestest")) + keep(kDialogModule) +
                  "  xres RunUserDialog\n" + g(kDialogModule) + "  pushi 761\n  pushs \"\"\n  pushs \"Dlg\"\n" +
                  "  xcall RunUserDialog\n" + keep(kDialogShown) +
                  Call("UnloadExternalResourceModule", g(kDialogModule)) + Pop + "  ret 0\n";
  s += "proc DLG 1001 1 result int 4\n  lea 1 " + Slot(kDialogEvent) + "\n  lea 1 " + Slot(kDialogParam) +
       "\n  xcall GetUserDialogEvent\n" + g(kDialogEvent) + "  pushi 273\n  eqi\n  jf leave\n" + g(kDialogParam) +
       "  pushi " + std::to_string(kDialogList) + "\n  eqi\n  jf rows\n" + Call("GetUserDialogNotifyCode", "") +
       keep(kDialogNotify) + "  jmp claimed\nrows:\n";
  for (size_t i = 0; i < rows; ++i) {
    std::string next = "n" + std::to_string(i);
    s += g(kDialogParam) + "  pushi " + std::to_string(kFirstRowCommand + static_cast<int32_t>(i)) + "\n  eqi\n  jf " + next +
         "\n  reserve 4\n  call " + std::to_string(i + 1) + "\n" + keep(kDialogAnswer) + "  jmp claimed\n" + next + ":\n";
  }
  s += "leave:\n  pushi 0\n  storei 0 -19\n  ret 0\nclaimed:\n  pushi 1\n  storei 0 -19\n  ret 0\n";
  s += "proc ANSWER 1002 1 result int 4\n" + g(kDialogAnswer) + "  storei 0 -19\n  ret 0\n";
  return s;
}

// A control's rectangle in the dialog's client coordinates.
inline RECT ControlRect(HWND dialog, int32_t id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(dialog, &corners[0]);
  ScreenToClient(dialog, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// What the dialog shows after the rows: the edit moved and grayed, radio
// C hidden, and in the frame the rectangle, four times as wide as high,
// centred, in its own red pen.
inline void DialogShowsTheRows(HWND dialog) {
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kDialogEdit)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kDialogList)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 307)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 306)));
  RECT edit = ControlRect(dialog, kDialogEdit);
  EXPECT_EQ(edit.left, 10);
  EXPECT_EQ(edit.top, 20);
  EXPECT_EQ(edit.right - edit.left, 100);
  EXPECT_EQ(edit.bottom - edit.top, 25);
  RECT frame = ControlRect(dialog, kDialogFrame);
  RECT ink{frame.right, frame.bottom, frame.left, frame.top};
  int red = 0;
  HDC dc = GetDC(dialog);
  for (int y = frame.top; y < frame.bottom; ++y)
    for (int x = frame.left; x < frame.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128) continue;
      red += GetRValue(c) >= 192 && GetGValue(c) < 64 && GetBValue(c) < 64;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  ReleaseDC(dialog, dc);
  ASSERT_LT(ink.left, ink.right) << "nothing drawn in the frame";
  EXPECT_GT(red, 0) << "the rectangle is drawn in the pen the program gave it";
  const LONG width = ink.right - ink.left, height = ink.bottom - ink.top;
  EXPECT_NEAR(static_cast<double>(width) / height, 4.0, 0.3) << width << " x " << height;
  EXPECT_NEAR(ink.left - frame.left, frame.right - ink.right, 2);
  EXPECT_NEAR(ink.top - frame.top, frame.bottom - ink.bottom, 2);
}

// Runs the rows: `show` makes the program call SHOW.
inline void RunDialogRows(const std::string& path, const std::function<void()>& show) {
  std::vector<Row> rows = DialogControlRows();
  const size_t inside = rows.size();
  std::vector<Row> outside = NoDialogRows();
  rows.insert(rows.end(), outside.begin(), outside.end());
  const size_t checked = rows.size();
  for (int slot : {kDialogLeft, kDialogTop, kDialogRight, kDialogBottom}) rows.push_back({"kept", G(slot), std::nullopt});
  LoadRows(rows, path, DialogProcedures(inside));
  if (::testing::Test::HasFatalFailure()) return;
  VokaTestAgentEnable(true);
  bool shown = false;
  RECT screen{};
  VokaAgentWhenWindow(nullptr, "Module Controls", [&](HWND dialog) {
    shown = true;
    GetWindowRect(dialog, &screen);
    for (size_t i = 0; i < inside; ++i) {
      pl::PLClearArgErrorForTest();
      SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(kFirstRowCommand + static_cast<int32_t>(i)), 0);
      const int error = pl::PLLastArgErrorForTest();
      int32_t answer = -12345;
      EXPECT_EQ(pl::CallPLIntFunctionByName("Answer", &answer), 0);
      if (rows[i].answer) {
        EXPECT_EQ(answer, *rows[i].answer) << rows[i].what;
      }
      EXPECT_EQ(error, rows[i].error) << rows[i].what;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDialogList, LBN_DBLCLK), 0);
    DialogShowsTheRows(dialog);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  show();
  EXPECT_TRUE(shown);
  CheckRows(rows, inside, checked);
  // The dialog's own rectangle is its window's on the screen.
  const LONG edges[] = {screen.left, screen.top, screen.right, screen.bottom};
  for (size_t i = 0; i < 4; ++i) {
    int32_t kept = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(checked + i)).c_str(), &kept), 0);
    EXPECT_EQ(kept, edges[i]) << i;
  }
}


// The module's dialog kept open modeless by a PL program: the control
// rows act on it, a second one and a modal dialog are refused while it is
// open, and once closed its id names nothing.
inline std::vector<Row> ModelessDialogRows() {
  using pl::kArgErrFailed;
  using pl::kArgErrNoActiveWindow;
  using pl::kArgErrValue;
  enum { kModule, kDialog };
  auto text = [](const std::string& t) {
    return Call("GetDialogItemText", Int(kDialogEdit) + RefStr(), kNone) + Pop + StrVarIs(t);
  };
  return {
      {"module", Keep("LoadExternalResourceModule", Str("plrestest"), kModule) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"opened", Keep("OpenModelessUserDialog", G(kModule) + Int(761) + Str("") + Str(""), kDialog) + "  pushi 23123\n  lti\n  btoi\n",
       0},
      {"its edit", Call("SetDialogItemText", Int(kDialogEdit) + Str("kept open"), kNone) + Pop + text("kept open"), 1},
      {"its list", Call("AddDialogListEntry", Int(kDialogList) + Str("one"), kNone) + Pop +
                       Call("GetDialogListCount", Int(kDialogList)),
       1},
      {"one at a time", Call("OpenModelessUserDialog", G(kModule) + Int(761) + Str("") + Str("")), 0},
      {"no modal dialog meanwhile", Call("RunUserDialog", G(kModule) + Int(761) + Str("") + Str("Dlg")), 0, kArgErrFailed},
      {"closed", Call("CloseModelessUserDialog", G(kDialog), kNone), 0},
      {"no dialog now", text(""), 1, kArgErrNoActiveWindow},
      {"closed already", Call("CloseModelessUserDialog", G(kDialog), kNone), 0, kArgErrValue},
      {"module let go", Call("UnloadExternalResourceModule", G(kModule)), 1},
  };
}

}  // namespace pl_rows
