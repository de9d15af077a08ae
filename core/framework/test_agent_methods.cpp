// The program's side of the GUI test agent: scriptable methods on the
// popup lists, spin fields, tabbed dialogs, sketch windows and button-bar
// buttons, registered with the agent at start-up, and the forwarders an
// extension library returns its values through.
#include "core/framework/test_agent_methods.h"

#include "core/framework/test_agent_link.h"
#include "core/framework/test_agent_module.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Messages the methods send.
enum : UINT {
  kPopupGetCurrent = 1191,
  kPopupCount = 1199,
  kPopupGetText = 1200,
  kPopupSelect = 1201,
  kTabGetCurrent = 1035,
  kTabSelect = 1036,
  kTabCount = 1037,
  kTabName = 1051,
  kSpinGetMax = 1083,
  kSpinGetMin = 1085,
  kSpinIsNumeric = 1132,  // 'n' for a number field
  kSpinNumberKind = 1134,  // 'I'/'i' integer, 'D'/'d' real
  // These four go to the dialog that owns the field, with the field's control id; the range and
  // kind requests above go to the field itself.
  kSpinSetText = 1202,
  kSpinGetText = 1203,
  kSpinToMin = 1204,
  kSpinToMax = 1205,
  kSelectTool = 1206,
  kPressedButton = 1207,
  kButtonTool = 1208,
  kActiveMode = 1209,
  kToolButton = 1210,
  kHasToolKey = 1211,
  kIsPressed = 1212,
  kFormBoxRect = 1215,
  kSgroupPoint = 1218,
  kAtomPoint = 1222,
};
constexpr int kTabControlId = 998;
// The text requests pass a buffer pointer but no length, so the answering window must keep to this
// same size.
constexpr int kTextSize = 256;

// Entry points of the agent, by their index in the link's name table.
enum { kReturnBoolean = 9, kReturnInteger = 10, kReturnReal = 11, kReturnString = 12, kListOpen = 13,
       kListClose = 14, kPressMouse = 20, kReleaseMouse = 21, kMoveMouse = 22 };

// Gives an entry point as a function of type F, or null when the agent lacks it, so callers test
// before they call. Neither the index nor the signature is checked against the module: both must
// fit the name table.
template <typename F>
F EntryAs(int index) {
  FARPROC p = qelTestAgentEntry(index);
  return p != nullptr ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(p)) : nullptr;
}

// Methods return void; a result reaches the agent only through these Ret calls. When the entry is
// missing the value is dropped silently.
void RetBool(bool v) {
  if (auto f = EntryAs<int32_t (*)(int32_t, int32_t)>(kReturnBoolean)) f(16, v ? 1 : 0);
}
void RetInt(int32_t v) {
  if (auto f = EntryAs<int32_t (*)(int32_t, int32_t)>(kReturnInteger)) f(16, v);
}
void RetReal(double v) {
  if (auto f = EntryAs<int32_t (*)(int32_t, double)>(kReturnReal)) f(16, v);
}
void RetString(const std::string& v) {
  if (auto f = EntryAs<int32_t (*)(int32_t, const char*)>(kReturnString)) f(16, v.c_str());
}
// A list result is a ListOpen, one Ret call for each element and a ListClose; the two must stay
// paired on every path.
void ListOpen() {
  if (auto f = EntryAs<int32_t (*)(int32_t)>(kListOpen)) f(16);
}
void ListClose() {
  if (auto f = EntryAs<int32_t (*)(int32_t)>(kListClose)) f(16);
}

// A method gets one array of machine words from the agent: word 0 is the target window and word 3
// points to the arguments.
HWND Target(const uintptr_t* r) { return static_cast<HWND>(r[0]); }
const QAPArgument* Args(const uintptr_t* r) { return reinterpret_cast<const QAPArgument*>(r[3]); }
bool Omitted(const QAPArgument& a) { return a.type == kQAPOmitted; }
bool IsText(const QAPArgument& a) { return a.type == kQAPString || a.type == kQAPArgString; }
// A null text pointer counts as an empty string. The type is not looked at, so callers that accept
// both text and number ask IsText first.
std::string Text(const QAPArgument& a) { return a.value.text != nullptr ? a.value.text : ""; }
int32_t Int(const QAPArgument& a) { return static_cast<int32_t>(a.value.integer); }

// Takes out every ampersand, not just the one before a shortcut letter: "&General" becomes
// "General".
std::string WithoutAmpersands(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}

// ------------------------------------------------------------ popup list

int32_t PopupCount(HWND w) { return static_cast<int32_t>(SendMessageA(w, kPopupCount, 0, 0)); }
// Items count from 1. The buffer starts empty, so a request nobody answers gives an empty string,
// and the last byte is forced to NUL.
std::string PopupText(HWND w, int32_t n) {
  char text[kTextSize] = "";
  SendMessageA(w, kPopupGetText, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
  text[kTextSize - 1] = '\0';
  return text;
}
// Compares whole texts with case and returns the first match. 0 means not found, which no item can
// have as its number.
int32_t PopupFind(HWND w, const std::string& s) {
  for (int32_t n = 1, count = PopupCount(w); n <= count; ++n)
    if (PopupText(w, n) == s) return n;
  return 0;
}
// The list may answer with its control id added to the index. With id 100 an answer of 103 means
// item 3, while an answer of 3 is not above the id and is taken as it is.
int32_t PopupCurrent(HWND w) {
  int32_t cur = static_cast<int32_t>(SendMessageA(w, kPopupGetCurrent, 0, 0));
  int32_t id = GetDlgCtrlID(w);
  return cur > id ? cur - id : cur;
}
// An argument may name an item by text or by number; a number is passed on without a range test.
int32_t PopupIndexOf(HWND w, const QAPArgument& a) { return IsText(a) ? PopupFind(w, Text(a)) : Int(a); }

void PopupFindItem(const uintptr_t* r) { RetInt(PopupFind(Target(r), Text(Args(r)[0]))); }
void PopupGetContents(const uintptr_t* r) {
  ListOpen();
  for (int32_t n = 1, count = PopupCount(Target(r)); n <= count; ++n) RetString(PopupText(Target(r), n));
  ListClose();
}
void PopupGetItemCount(const uintptr_t* r) { RetInt(PopupCount(Target(r))); }
void PopupGetItemText(const uintptr_t* r) { RetString(PopupText(Target(r), Int(Args(r)[0]))); }
void PopupGetSelIndex(const uintptr_t* r) { RetInt(PopupCurrent(Target(r))); }
void PopupGetSelText(const uintptr_t* r) { RetString(PopupText(Target(r), PopupCurrent(Target(r)))); }
void PopupSelect(const uintptr_t* r) {
  SendMessageA(Target(r), kPopupSelect, static_cast<WPARAM>(PopupIndexOf(Target(r), Args(r)[0])), 0);
}
// The counts must agree before any text is compared, which also keeps the loop inside both lists.
// Element k, from 0, belongs to item k + 1. A missing list is false; an empty one matches an empty
// popup.
void PopupVerifyContents(const uintptr_t* r) {
  const QAPList* list = Args(r)[0].value.list;
  HWND w = Target(r);
  bool same = list != nullptr && list->count == PopupCount(w);
  for (int32_t k = 0; same && k < list->count; ++k) same = PopupText(w, k + 1) == Text(list->elements[k]);
  RetBool(same);
}
void PopupVerifyValue(const uintptr_t* r) {
  RetBool(PopupCurrent(Target(r)) == PopupIndexOf(Target(r), Args(r)[0]));
}

// ------------------------------------------------------------ spin field

void SendToDialog(HWND spin, UINT msg, LPARAM lp) {
  // The control id in WPARAM tells the dialog which of its fields is meant.
  SendMessageA(GetParent(spin), msg, static_cast<WPARAM>(GetDlgCtrlID(spin)), lp);
}
std::string SpinText(HWND spin) {
  // The first byte goes in as 127, one less than the buffer size, and the rest as zero. If the
  // dialog writes nothing, that one character comes back as the text.
  char text[128] = {static_cast<char>(127)};
  SendToDialog(spin, kSpinGetText, reinterpret_cast<LPARAM>(text));
  text[127] = '\0';
  return text;
}
// An omitted count means one step; zero or a negative count makes no step, as the loops run only
// while k is above 0.
int32_t Times(const QAPArgument& a) { return Omitted(a) ? 1 : Int(a); }
// One step as the field's own arrow key makes it: a field holding a number
// steps by its increment within its bounds; an empty one asks the dialog
// for its start value (1204/1205), which answers with the field's
// "stepped" notification.
void SpinStep(HWND spin, bool up) { SendMessageA(spin, WM_KEYDOWN, up ? VK_UP : VK_DOWN, 0); }
void SpinDecrement(const uintptr_t* r) {
  for (int32_t k = Times(Args(r)[0]); k > 0; --k) SpinStep(Target(r), false);
}
void SpinIncrement(const uintptr_t* r) {
  for (int32_t k = Times(Args(r)[0]); k > 0; --k) SpinStep(Target(r), true);
}
// The two bounds of a numeric field as reals; false for other fields. The
// field copies a value out by the size given with the request.
bool SpinRange(HWND w, double* low, double* high) {
  // Only the low byte of the answer is the letter, hence the cast.
  if (static_cast<char>(SendMessageA(w, kSpinIsNumeric, 0, 0)) != 'n') return false;
  char kind = static_cast<char>(SendMessageA(w, kSpinNumberKind, 0, 0));
  if (kind == 'D' || kind == 'd') {
    SendMessageA(w, kSpinGetMin, sizeof(double), reinterpret_cast<LPARAM>(low));
    SendMessageA(w, kSpinGetMax, sizeof(double), reinterpret_cast<LPARAM>(high));
    return true;
  }
  if (kind == 'I' || kind == 'i') {
    // The integer field writes four bytes, so it needs 32-bit variables; written straight into the
    // doubles, those bytes would not form the value.
    int32_t a = 0, b = 0;
    SendMessageA(w, kSpinGetMin, sizeof a, reinterpret_cast<LPARAM>(&a));
    SendMessageA(w, kSpinGetMax, sizeof b, reinterpret_cast<LPARAM>(&b));
    *low = a;
    *high = b;
    return true;
  }
  return false;
}
// A field that is not numeric gives an empty list, since the list is opened and closed in either
// case.
void SpinGetRange(const uintptr_t* r) {
  double low = 0, high = 0;
  ListOpen();
  if (SpinRange(Target(r), &low, &high)) {
    RetReal(low);
    RetReal(high);
  }
  ListClose();
}
// SendMessage returns only after the dialog has handled the text, so the local string outlives its
// use.
void SpinSetText(const uintptr_t* r) {
  std::string text = Text(Args(r)[0]);
  SendToDialog(Target(r), kSpinSetText, reinterpret_cast<LPARAM>(text.c_str()));
}
// The dialog's step-down request writes the maximum less one increment
// (its start value for a step down from the top); one step up then reaches
// the maximum itself. Likewise for the minimum.
void SpinSetToMax(const uintptr_t* r) {
  // With a maximum of 10 and an increment of 1 the dialog writes 9, and the step up makes it 10.
  // The order matters, because the step starts from the value the request wrote.
  SendToDialog(Target(r), kSpinToMax, 0);
  SpinStep(Target(r), true);
}
void SpinSetToMin(const uintptr_t* r) {
  SendToDialog(Target(r), kSpinToMin, 0);
  SpinStep(Target(r), false);
}
// The bounds must be equal exactly, with no tolerance. A list shorter than two or a field that is
// not numeric gives false, and elements after the second are not looked at.
void SpinVerifyRange(const uintptr_t* r) {
  const QAPList* list = Args(r)[0].value.list;
  double low = 0, high = 0;
  bool ok = list != nullptr && list->count >= 2 && SpinRange(Target(r), &low, &high) &&
            low == list->elements[0].value.real && high == list->elements[1].value.real;
  RetBool(ok);
}
// Compares the text as shown, not its number: "5" and "5.0" differ.
void SpinVerifyValue(const uintptr_t* r) { RetBool(SpinText(Target(r)) == Text(Args(r)[0])); }

// ------------------------------------------------------------ tabbed dialog

HWND Tabs(HWND dialog) { return GetDlgItem(dialog, kTabControlId); }
// A dialog without the tab control counts as having no pages, so loops over the pages do nothing.
int32_t PageCount(HWND d) {
  HWND t = Tabs(d);
  return t != 0 ? static_cast<int32_t>(SendMessageA(t, kTabCount, 0, 0)) : 0;
}
// Pages count from 0, unlike popup items. Without a tab control the name is empty.
std::string PageName(HWND d, int32_t page, bool keepAmpersands) {
  HWND t = Tabs(d);
  char text[kTextSize] = "";
  if (t != 0) SendMessageA(t, kTabName, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(text));
  text[kTextSize - 1] = '\0';
  return keepAmpersands ? text : WithoutAmpersands(text);
}
// -1 means there is no tab control; it is never a page number.
int32_t CurrentPage(HWND d) {
  HWND t = Tabs(d);
  return t != 0 ? static_cast<int32_t>(SendMessageA(t, kTabGetCurrent, 0, 0)) : -1;
}
// Names are compared without their ampersands, so a script asks for "General" where the tab holds
// "&General".
int32_t FindPage(HWND d, const std::string& name) {
  for (int32_t k = 0, n = PageCount(d); k < n; ++k)
    if (PageName(d, k, false) == name) return k;
  return 0;
}
int32_t PageIndexOf(HWND d, const QAPArgument& a) { return IsText(a) ? FindPage(d, Text(a)) : Int(a); }
// An omitted flag is false, which makes the page names come back without ampersands.
bool Flag(const QAPArgument& a) { return !Omitted(a) && a.value.integer != 0; }

void DialogFindPage(const uintptr_t* r) { RetInt(FindPage(Target(r), Text(Args(r)[0]))); }
void DialogGetContents(const uintptr_t* r) {
  ListOpen();
  for (int32_t k = 0, n = PageCount(Target(r)); k < n; ++k) RetString(PageName(Target(r), k, Flag(Args(r)[0])));
  ListClose();
}
void DialogGetPageCount(const uintptr_t* r) { RetInt(PageCount(Target(r))); }
void DialogGetPageName(const uintptr_t* r) {
  RetString(PageName(Target(r), Int(Args(r)[0]), Flag(Args(r)[1])));
}
void DialogGetSelIndex(const uintptr_t* r) { RetInt(CurrentPage(Target(r))); }
void DialogGetSelText(const uintptr_t* r) { RetString(PageName(Target(r), CurrentPage(Target(r)), false)); }
// Selects a page the way a click on its tab does: the dialog hears that the
// page is about to change and may keep the current one (bit 0x1000 of the
// tab control's record, in its window word 0, stays clear); then the tab
// is selected and the dialog hears of the change, which shows the page.
void DialogSelect(const uintptr_t* r) {
  HWND d = Target(r), t = Tabs(d);
  if (t == 0) return;
  int32_t page = PageIndexOf(d, Args(r)[0]);
  // A page out of range or already shown ends here, before the dialog has been told anything.
  if (page < 0 || page >= PageCount(d) || page == CurrentPage(d)) return;
  constexpr int32_t kChangeAllowed = 0x1000;
  char cls[16] = "";
  GetClassNameA(t, cls, sizeof cls);
  // Only a control of class HTabs is taken to keep a record in its window word 0. For another
  // class the question is left out and the page is selected at once.
  auto* record = std::strcmp(cls, "HTabs") == 0 ? reinterpret_cast<int32_t*>(GetWindowLongPtrA(t, 0)) : nullptr;
  if (record != nullptr) {
    // Cleared before asking, so that a bit left from an earlier change cannot pass for consent
    // now.
    record[4] &= ~kChangeAllowed;
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(kTabControlId, 3), static_cast<LPARAM>(t));
    // The handler may have destroyed or replaced the tab control, and the record with it. The
    // window tests must therefore come before the record is read again.
    if (IsWindow(t) == FALSE || Tabs(d) != t || !(record[4] & kChangeAllowed)) return;
  }
  SendMessageA(t, kTabSelect, static_cast<WPARAM>(page), 0);
  // Code 3 above asks before the change and code 2 reports it, so this must follow the selection.
  SendMessageA(d, WM_COMMAND, MAKEWPARAM(kTabControlId, 2), static_cast<LPARAM>(t));
}
// Element k is compared with page k, ampersands removed, once the counts agree.
void DialogVerifyContents(const uintptr_t* r) {
  const QAPList* list = Args(r)[0].value.list;
  HWND d = Target(r);
  bool same = list != nullptr && list->count == PageCount(d);
  for (int32_t k = 0; same && k < list->count; ++k) same = PageName(d, k, false) == Text(list->elements[k]);
  RetBool(same);
}
void DialogVerifyValue(const uintptr_t* r) { RetBool(CurrentPage(Target(r)) == PageIndexOf(Target(r), Args(r)[0])); }

// ------------------------------------------------------------ sketch window

LRESULT Ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(w, msg, wp, lp); }

void ChooseTool(const uintptr_t* r) {
  HWND w = Target(r);
  int32_t a = Int(Args(r)[0]), b = Int(Args(r)[1]), kind = Int(Args(r)[2]);
  if (kind == 2) {
    // Kind 2 takes a and b as a pair, and an answer of -1 ends it. With a = 5 and b = 7, an answer
    // of 5 selects (5, 7), while an answer of 9 puts 9 in place of b and selects (5, 9).
    int32_t answer = static_cast<int32_t>(Ask(w, kToolButton, static_cast<WPARAM>(a)));
    if (answer == -1) return;
    Ask(w, kSelectTool, static_cast<WPARAM>(a), answer == a ? b : answer);
  } else if (kind == 1) {
    // Kind 1 uses one of the two, and -1 marks the one left out. With a = -1 and b = 3 the key is
    // 103, sent only when mode 3 is not active yet. When neither is -1, nothing happens.
    if (a == -1) {
      if (static_cast<int32_t>(Ask(w, kActiveMode)) != b) Ask(w, kSelectTool, static_cast<WPARAM>(b + 100), 0);
    } else if (b == -1) {
      // Here a is first turned into the window's own answer, and that number plus 150 is the key:
      // an answer of 12 sends 162, unless 12 is already the current tool.
      int32_t answer = static_cast<int32_t>(Ask(w, kToolButton, static_cast<WPARAM>(a)));
      if (static_cast<int32_t>(Ask(w, kButtonTool)) != answer)
        Ask(w, kSelectTool, static_cast<WPARAM>(answer + 150), 0);
    }
  }
}
void ToolExist(const uintptr_t* r) {
  int32_t a = Int(Args(r)[0]), b = Int(Args(r)[1]), kind = Int(Args(r)[2]);
  int32_t w = 0;
  bool any = true;
  // The offsets are those of ChooseTool, but a is used directly: a = 5 with b = -1 asks for key
  // 155, and b = 3 with a = -1 asks for 103.
  if (kind == 1) {
    if (a == -1) w = b + 100;
    else if (b == -1) w = a + 150;
    else any = false;
  } else if (kind == 2) {
    w = a;
  } else {
    any = false;
  }
  // Arguments that fit neither form give false without asking the window.
  RetBool(any && Ask(Target(r), kHasToolKey, static_cast<WPARAM>(w)) != 0);
}
void GetActiveToolID(const uintptr_t* r) { RetInt(static_cast<int32_t>(Ask(Target(r), kButtonTool))); }
void GetActivePalID(const uintptr_t* r) { RetInt(static_cast<int32_t>(Ask(Target(r), kPressedButton))); }
void GetActiveMode(const uintptr_t* r) { RetInt(static_cast<int32_t>(Ask(Target(r), kActiveMode))); }
// Both messages go straight to the button at client point (1, 1), so neither the real pointer nor
// the message queue takes part. The press carries MK_LBUTTON and the release carries no key, as
// with a real click.
void ButtonClick(const uintptr_t* r) {
  SendMessageA(Target(r), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessageA(Target(r), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}
void ButtonIsPressed(const uintptr_t* r) { RetBool(Ask(Target(r), kIsPressed) != 0); }
void PointList(HWND w, UINT msg, int32_t number) {
  POINT p{-1, -1};
  // An answer of 0 resets the point, as the window may have written to it before failing. The
  // script thus gets either a full point or -1, -1, and in each case a list of two.
  if (Ask(w, msg, static_cast<WPARAM>(number), reinterpret_cast<LPARAM>(&p)) == 0) p = {-1, -1};
  ListOpen();
  RetInt(p.x);
  RetInt(p.y);
  ListClose();
}
void GetAtomLocalCoord(const uintptr_t* r) { PointList(Target(r), kAtomPoint, Int(Args(r)[0])); }
void GetSgroupLocalCoord(const uintptr_t* r) { PointList(Target(r), kSgroupPoint, Int(Args(r)[0])); }
void ClickDataSgroup(const uintptr_t*) {}
// The optional button when it is 1, 2 or 3, else 1.
int32_t ButtonOf(const QAPArgument& a) {
  int32_t b = Omitted(a) ? 1 : Int(a);
  return b >= 1 && b <= 3 ? b : 1;
}
// Asks the window for the atom's point, moves the mouse there when the agent has that entry, then
// presses or releases as the entry index says. The button is added to 0x440, so button 1 sends
// 0x441. The result is false when the entry is missing or answers 0.
void AtomMouse(const uintptr_t* r, int entry) {
  HWND w = Target(r);
  POINT p{0, 0};
  if (Ask(w, kAtomPoint, static_cast<WPARAM>(Int(Args(r)[0])), reinterpret_cast<LPARAM>(&p)) == 0) p = {0, 0};
  if (auto move = EntryAs<int32_t (*)(HWND, int32_t, int32_t, int32_t)>(kMoveMouse)) move(w, p.x, p.y, 0x400);
  auto press = EntryAs<int32_t (*)(HWND, int32_t, int32_t, int32_t)>(entry);
  RetBool(press != nullptr && press(w, p.x, p.y, ButtonOf(Args(r)[1]) + 0x440) != 0);
}
void PressAtom(const uintptr_t* r) { AtomMouse(r, kPressMouse); }
void ReleaseAtom(const uintptr_t* r) { AtomMouse(r, kReleaseMouse); }
void SetAtomNumberingOn(const uintptr_t* r) { RetBool(SendMessageA(Target(r), WM_KEYDOWN, VK_F6, 0) != 0); }
constexpr double kPi = 3.1415926535;
// The argument is in degrees: 90 becomes about 1.5708 and gives 1. As kPi has ten decimals, the
// sine of 180 is about 9e-11 and not 0, so scripts should compare with a tolerance.
void GetSine(const uintptr_t* r) { RetReal(std::sin(Args(r)[0].value.real * kPi / 180.0)); }
void GetCosine(const uintptr_t* r) { RetReal(std::cos(Args(r)[0].value.real * kPi / 180.0)); }
void GetFormBoxBoundingBox(const uintptr_t* r) {
  int32_t rect[4] = {};
  std::string name = Text(Args(r)[0]);
  // The rectangle goes in WPARAM and the name in LPARAM. When the window answers 0 the method
  // returns no value, not even an empty list.
  if (SendMessageA(Target(r), kFormBoxRect, reinterpret_cast<WPARAM>(rect), reinterpret_cast<LPARAM>(name.c_str())) ==
      0)
    return;
  ListOpen();
  for (int32_t v : rect) RetInt(v);
  ListClose();
}
void Nothing(const uintptr_t*) {}

// The fixed arguments are class, method name, function, result type and argument count; that many
// argument types must follow. A variadic callee cannot check this, so a new method needs its count
// and types kept in step.
typedef int32_t (*RegisterFn)(const char*, const char*, QAPMethod, int32_t, int32_t, ...);

}  // namespace

// The agent must accept version 2 before anything is registered; a refusal or a missing entry
// gives 0, and QELInitialize then leaves the agent inactive. From here on the agent calls the
// methods by class and name. What the single registrations answer is not looked at, so 1 means
// only that they were all attempted.
int RegisterTestAgentMethods() {
  if (qelTestAgentInitialize(2) == 0) return 0;
  // Index 3 of the name table is QAP_RegisterClassFun.
  auto reg = EntryAs<RegisterFn>(3);
  if (reg == nullptr) return 0;
  const char* P = "QELPopupList";
  reg(P, "FindItem", PopupFindItem, kQAPInteger, 1, kQAPArgString);
  reg(P, "GetContents", PopupGetContents, kQAPStringList, 1, kQAPArgOptionalBoolean);
  reg(P, "GetItemCount", PopupGetItemCount, kQAPInteger, 0);
  reg(P, "GetItemText", PopupGetItemText, kQAPString, 2, kQAPArgInteger, kQAPArgOptionalBoolean);
  reg(P, "GetSelIndex", PopupGetSelIndex, kQAPInteger, 0);
  reg(P, "GetSelText", PopupGetSelText, kQAPString, 0);
  reg(P, "Select", PopupSelect, kQAPNone, 1, kQAPArgIntegerOrString);
  reg(P, "VerifyContents", PopupVerifyContents, kQAPBoolean, 1, kQAPArgStringList);
  reg(P, "VerifyValue", PopupVerifyValue, kQAPBoolean, 1, kQAPArgIntegerOrString);
  const char* S = "QELSpin";
  reg(S, "Decrement", SpinDecrement, kQAPNone, 1, kQAPArgOptionalInteger2);
  reg(S, "GetRange", SpinGetRange, kQAPRealList, 0);
  reg(S, "Increment", SpinIncrement, kQAPNone, 1, kQAPArgOptionalInteger2);
  reg(S, "SetText", SpinSetText, kQAPNone, 1, kQAPArgString);
  reg(S, "SetToMax", SpinSetToMax, kQAPNone, 0);
  reg(S, "SetToMin", SpinSetToMin, kQAPNone, 0);
  reg(S, "VerifyRange", SpinVerifyRange, kQAPBoolean, 1, kQAPArgRealList);
  reg(S, "VerifyValue", SpinVerifyValue, kQAPBoolean, 1, kQAPArgString);
  const char* D = "QELDialog";
  reg(D, "FindPage", DialogFindPage, kQAPInteger, 1, kQAPArgString);
  reg(D, "GetContents", DialogGetContents, kQAPStringList, 1, kQAPArgOptionalBoolean);
  reg(D, "GetPageCount", DialogGetPageCount, kQAPInteger, 0);
  reg(D, "GetPageName", DialogGetPageName, kQAPString, 2, kQAPArgInteger, kQAPArgOptionalBoolean);
  reg(D, "GetSelIndex", DialogGetSelIndex, kQAPInteger, 0);
  reg(D, "GetSelText", DialogGetSelText, kQAPString, 0);
  reg(D, "Select", DialogSelect, kQAPNone, 1, kQAPArgIntegerOrString);
  reg(D, "VerifyContents", DialogVerifyContents, kQAPBoolean, 1, kQAPArgStringList);
  reg(D, "VerifyValue", DialogVerifyValue, kQAPBoolean, 1, kQAPArgIntegerOrString);
  const char* C = "QELChildWin";
  reg(C, "ChooseTool", ChooseTool, kQAPNone, 3, kQAPArgInteger, kQAPArgInteger, kQAPArgInteger);
  reg(C, "ToolExist", ToolExist, kQAPBoolean, 3, kQAPArgInteger, kQAPArgInteger, kQAPArgInteger);
  reg(C, "GetActiveToolID", GetActiveToolID, kQAPInteger, 0);
  reg(C, "GetActivePalID", GetActivePalID, kQAPInteger, 0);
  reg(C, "GetActiveMode", GetActiveMode, kQAPInteger, 0);
  reg("QELBB", "Click", ButtonClick, kQAPNone, 0);
  reg("QELBB", "IsPressed", ButtonIsPressed, kQAPBoolean, 0);
  reg(C, "GetAtomLocalCoord", GetAtomLocalCoord, kQAPIntegerList, 1, kQAPArgInteger);
  reg(C, "GetSgroupLocalCoord", GetSgroupLocalCoord, kQAPIntegerList, 1, kQAPArgInteger);
  reg(C, "ClickDataSgroup", ClickDataSgroup, kQAPBoolean, 2, kQAPArgInteger, kQAPArgOptionalInteger);
  reg(C, "PressAtom", PressAtom, kQAPBoolean, 2, kQAPArgInteger, kQAPArgOptionalInteger);
  reg(C, "ReleaseAtom", ReleaseAtom, kQAPBoolean, 2, kQAPArgInteger, kQAPArgOptionalInteger);
  reg(C, "SetAtomNumberingOn", SetAtomNumberingOn, kQAPBoolean, 1, kQAPArgBoolean);
  reg(C, "GetSine", GetSine, kQAPReal, 1, kQAPArgReal);
  reg(C, "GetCosine", GetCosine, kQAPReal, 1, kQAPArgReal);
  reg(C, "GetFormBoxBoundingBox", GetFormBoxBoundingBox, kQAPIntegerList, 2, kQAPArgString, kQAPArgOptionalInteger);
  reg(C, "GetFormBoxIndexFromName", Nothing, kQAPInteger, 1, kQAPArgString);
  reg(C, "GetFormBoxNameFromIndex", Nothing, kQAPString, 1, kQAPArgInteger);
  return 1;
}

// The three forwarders pass on the first argument their caller gives, where the methods above use
// 16. Without the agent they do nothing, so a library may call them at any time.
void qelpfnQAP_ReturnListOpen(int32_t a) {
  if (auto f = EntryAs<int32_t (*)(int32_t)>(kListOpen)) f(a);
}
void qelpfnQAP_ReturnListClose(int32_t a) {
  if (auto f = EntryAs<int32_t (*)(int32_t)>(kListClose)) f(a);
}
void qelpfnQAP_ReturnInteger(int32_t a, int32_t b) {
  if (auto f = EntryAs<int32_t (*)(int32_t, int32_t)>(kReturnInteger)) f(a, b);
}
