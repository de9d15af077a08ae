#include "dialog_test_support.h"

#include <cstring>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

constexpr UINT kSpinGetMax = 1083, kSpinSetMax = 1084, kSpinGetMin = 1085, kSpinGetFormat = 1126,
               kSpinSetFormat = 1127, kSpinGetKind = 1132, kSpinGetType = 1134, kSpinSteppedUp = 1475,
               kSpinGetInc = 1476, kSpinStepUp = 1204, kSpinSetMin = 1086, kSpinSetInc = 1477;
constexpr UINT kTabGetCur = 1035, kTabSetCur = 1036, kTabGetCount = 1037, kTabEnable = 1044,
               kTabDisplayRect = 1076;

class QelCtl : public DialogTest {
 protected:
  HWND Spin(HWND parent, const char* text, int id = IDC_SPIN) {
    return CreateWindowExA(0, "HSpin", text, WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, parent,
                           static_cast<HMENU>(id), 0, nullptr);
  }
  void Arrow(HWND spin, bool up) {
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(75, up ? 2 : 18));
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(75, up ? 2 : 18));
  }
  static std::string Text(HWND h) {
    char buf[64];
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }
};

TEST_F(QelCtl, SpinFieldStepsWithinItsBounds) {
  HWND top = MakeTop("Top");
  HWND spin = Spin(top, "%nI|1;200;1|");
  ASSERT_NE(spin, 0u);
  EXPECT_EQ(Text(spin), "");
  Arrow(spin, true);  // an empty field starts one step in from its minimum
  EXPECT_EQ(Text(spin), "2");
  Arrow(spin, true);
  EXPECT_EQ(Text(spin), "3");
  SetWindowTextA(spin, "");
  Arrow(spin, false);
  EXPECT_EQ(Text(spin), "199");
  SetWindowTextA(spin, "200");
  Arrow(spin, true);
  EXPECT_EQ(Text(spin), "200");  // clamped
  SetWindowTextA(spin, "-40");
  Arrow(spin, false);
  EXPECT_EQ(Text(spin), "1");
  SetWindowTextA(spin, "abc");  // letters: not a number, starts afresh
  Arrow(spin, true);
  EXPECT_EQ(Text(spin), "2");
}

// Bounds set by a program arrive as the address of the value, for whole
// numbers as for reals: a field whose bounds were set steps within them.
TEST_F(QelCtl, AWholeNumberFieldTakesTheBoundsAProgramSets) {
  HWND top = MakeTop("Top");
  HWND spin = Spin(top, "%nI|0;999;1|");
  ASSERT_NE(spin, 0u);
  int32_t lo = 2, hi = 40, step = 5;
  SendMessageA(spin, kSpinSetMin, 0, reinterpret_cast<LPARAM>(&lo));
  SendMessageA(spin, kSpinSetMax, 0, reinterpret_cast<LPARAM>(&hi));
  SendMessageA(spin, kSpinSetInc, 0, reinterpret_cast<LPARAM>(&step));
  int32_t got = 0;
  SendMessageA(spin, kSpinGetMax, 4, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got, 40);
  SendMessageA(spin, kSpinGetMin, 4, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got, 2);
  SetWindowTextA(spin, "0");
  Arrow(spin, true);
  EXPECT_EQ(Text(spin), "5");
  SetWindowTextA(spin, "0");
  Arrow(spin, false);
  EXPECT_EQ(Text(spin), "2");
  SetWindowTextA(spin, "38");
  Arrow(spin, true);
  EXPECT_EQ(Text(spin), "40");
}

TEST_F(QelCtl, SpinFieldAnswersItsRequests) {
  HWND top = MakeTop("Top");
  HWND real = Spin(top, "%nD|0.0;10;0.02|0.000", 5);
  EXPECT_EQ(SendMessageA(real, kSpinGetKind, 0, 0), 'n');
  EXPECT_EQ(SendMessageA(real, kSpinGetType, 0, 0), 'D');
  double d = 0;
  SendMessageA(real, kSpinGetInc, 8, reinterpret_cast<LPARAM>(&d));
  EXPECT_DOUBLE_EQ(d, 0.02);
  int32_t i = 0;
  SendMessageA(real, kSpinGetMax, 4, reinterpret_cast<LPARAM>(&i));
  EXPECT_EQ(i, 10);
  char text[16] = {};
  uint32_t cap = sizeof text;
  memcpy(text, &cap, 4);
  SendMessageA(real, kSpinGetMin, 3, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "0.0");
  char fmt[20];
  SendMessageA(real, kSpinGetFormat, sizeof fmt, reinterpret_cast<LPARAM>(fmt));
  EXPECT_STREQ(fmt, "0.000");
  SetWindowTextA(real, "9.99");
  Arrow(real, true);
  EXPECT_EQ(Text(real), "10.000");
  double big = 20.0;
  SendMessageA(real, kSpinSetMax, 0, reinterpret_cast<LPARAM>(&big));
  SendMessageA(real, kSpinSetFormat, 1, reinterpret_cast<LPARAM>("0.0"));
  Arrow(real, true);
  EXPECT_EQ(Text(real), "10.020");  // the decimals it showed are kept
  // After the dialog answered a step, the field settles what it holds.
  SetWindowTextA(real, "55");
  EXPECT_EQ(SendMessageA(real, kSpinSteppedUp, 0, 0), 1);
  EXPECT_EQ(Text(real), "20.0");
}

// A real number set as the text ("%f" from a program) drops at once the
// zeros its display format does not show; nothing is rounded or padded,
// and other texts and fields stay as given.
TEST_F(QelCtl, SpinFieldDropsTheZerosItsFormatDoesNotShow) {
  HWND top = MakeTop("Top");
  struct Case {
    const char* creation;
    const char* set;
    const char* shown;
  };
  const Case cases[] = {
      {"%nD|0.1;10.0;0.02|*0.00", "0.700000", "0.70"},
      {"%nD|0.1;10.0;0.02|*0.00", "0,700000", "0,70"},
      {"%nD|0.1;10.0;0.02|*0.00", "25.000000", "25.00"},  // outside the bounds: kept
      {"%nD|0.1;10.0;0.02|*0.00", "0.275591", "0.275591"},  // not rounded
      {"%nD|0.1;10.0;0.02|*0.00", "0.7", "0.7"},            // not padded
      {"%nD|0.1;10.0;0.02|*0.00", "3.100", "3.10"},
      {"%nD|0.0;10;0.02|0.000", "2.500000 ", "2.500 "},
      {"%nD|0.0;10;1|", "0.700000", "0.7"},  // no decimals shown
      {"%nD|0.0;10;1|", "80.000000", "80"},
      {"%nd|0.0;10;0.5|0", "4.000", "4"},
      {"%nD|0.0;10;1|", "1e5", "1e5"},
      {"%nI|1;200;1|", "0012", "0012"},  // integer fields as given
      {"%nD|0.1;10.0;0.02|*0.00", "Thin", "Thin"},
      {"%nD|0.1;10.0;0.02|*0.00", "", ""},
      {"%tS|a;z;1|", "0.700000", "0.700000"},  // not a number field
  };
  int id = 10;
  for (const Case& c : cases) {
    HWND spin = Spin(top, c.creation, id++);
    ASSERT_NE(spin, 0u);
    SetWindowTextA(spin, c.set);
    EXPECT_EQ(Text(spin), c.shown) << c.creation << " set " << c.set;
    char inner[64] = {};
    GetWindowTextA(GetWindow(spin, GW_CHILD), inner, sizeof inner);
    EXPECT_STREQ(inner, c.shown) << "the field shows " << inner;
  }
  // A new format leaves the text shown as it is (a dialog switching units
  // keeps the number the user sees); a step then keeps its decimals.
  HWND spin = Spin(top, "%nD|0.1;10.0;0.02|*0.00", id++);
  SetWindowTextA(spin, "3.000000");
  EXPECT_EQ(Text(spin), "3.00");
  SendMessageA(spin, kSpinSetFormat, 1, reinterpret_cast<LPARAM>("*0.0"));
  EXPECT_EQ(Text(spin), "3.00");
  Arrow(spin, true);
  EXPECT_EQ(Text(spin), "3.02");
}

// A step shows the field's decimals: its format's, or more when the number
// it held showed more (nothing it held is rounded away).
TEST_F(QelCtl, ASteppedFieldKeepsItsDecimals) {
  HWND top = MakeTop("Top");
  struct Case {
    const char* creation;
    const char* held;
    bool up;
    const char* shown;
  };
  const Case cases[] = {
      {"%nD|0.0;10.0;0.5|*0.00", "3.00", true, "3.50"},
      {"%nD|0.0;10.0;0.5|*0.0", "3.25", true, "3.75"},
      {"%nD|0.0;10.0;0.5|*0.0", "3,25", false, "2.75"},
      {"%nD|0.0;10.0;1.0|*0.00", "3", true, "4.00"},
      {"%nD|0.0;10.0;1.0|*0.00", "9.5", true, "10.00"},  // clamped
      {"%nI|0;10;1|", "3", true, "4"},
  };
  int id = 10;
  for (const Case& c : cases) {
    HWND spin = Spin(top, c.creation, id++);
    SetWindowTextA(spin, c.held);
    Arrow(spin, c.up);
    EXPECT_EQ(Text(spin), c.shown) << c.creation << " held " << c.held;
  }
}

// Quick clicks on an arrow, 120 ms apart, as a user steps a field: each
// click steps once, though every second one reaches the field as a double
// click (its class takes them).
TEST_F(QelCtl, QuickClicksOnAnArrowEachStepOnce) {
  HWND top = MakeTop("Top");
  HWND spin = Spin(top, "%nD|0.0;10.0;0.5|*0.00");
  ASSERT_NE(spin, 0u);
  SetWindowTextA(spin, "3.00");
  // What reaches the field, seen through a window procedure laid over its
  // own.
  static std::vector<UINT> seen;
  static WNDPROC field_proc = nullptr;
  seen.clear();
  field_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(spin, GWLP_WNDPROC));
  SetWindowLongPtrA(spin, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                      if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) seen.push_back(msg);
                      return CallWindowProcA(field_proc, h, msg, wp, lp);
                    }));
  for (int click = 0; click < 4; ++click) {
    if (click > 0) VokaAgentAdvanceClock(120);
    ASSERT_TRUE(VokaAgentClick(spin, 75, 3, VOKA_BUTTON_LEFT));
    Pump();
  }
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(Text(spin), "5.00");
  for (int click = 0; click < 2; ++click) {
    VokaAgentAdvanceClock(120);
    ASSERT_TRUE(VokaAgentClick(spin, 75, 17, VOKA_BUTTON_LEFT));
    Pump();
  }
  EXPECT_EQ(Text(spin), "4.00");
}

TEST_F(QelCtl, SpinFieldAsksItsDialogWhenEmpty) {
  HWND top = MakeTop("Top");
  std::vector<UINT> asked;
  wintest::Handlers()[top] = [&](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (msg == kSpinStepUp) {
      asked.push_back(static_cast<UINT>(wp));
      HWND f = static_cast<HWND>(lp);
      SetWindowTextA(f, "7");
      SendMessageA(f, kSpinSteppedUp, 0, 0);
      *r = 1;
      return true;
    }
    return false;
  };
  HWND spin = Spin(top, "%nI|1;5;1|");
  Arrow(spin, true);
  EXPECT_EQ(asked, (std::vector<UINT>{IDC_SPIN}));
  EXPECT_EQ(Text(spin), "5");  // the dialog's 7 was brought within bounds
  Arrow(spin, false);           // a number: stepped by the field itself
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Text(spin), "4");
}

int32_t& TabFlags(HWND tabs) { return reinterpret_cast<int32_t*>(GetWindowLongPtrA(tabs, 0))[4]; }

TEST_F(QelCtl, TabControlSelectionAndNotifications) {
  HWND top = MakeTop("Top", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  bool allow = false;
  std::vector<int> codes;
  HWND tabs = 0;
  wintest::Handlers()[top] = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_COMMAND && LOWORD(wp) == IDC_TABS) {
      codes.push_back(HIWORD(wp));
      if (HIWORD(wp) == 3 && allow) TabFlags(tabs) |= 0x1000;
    }
    return false;
  };
  tabs = CreateWindowExA(0, "HTabs", "One|Two|Three", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, top,
                         static_cast<HMENU>(IDC_TABS), 0, nullptr);
  ASSERT_NE(tabs, 0u);
  EXPECT_EQ(SendMessageA(tabs, kTabGetCount, 0, 0), 3);
  EXPECT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), 0);
  EXPECT_EQ(reinterpret_cast<int32_t*>(GetWindowLongPtrA(tabs, 0))[0], 3);
  SetFocus(tabs);
  SendMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);  // the dialog did not allow it
  EXPECT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), 0);
  allow = true;
  SendMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), 1);
  EXPECT_EQ(codes, (std::vector<int>{3, 3, 2}));
  codes.clear();
  SendMessageA(tabs, kTabEnable, 2, FALSE);
  SendMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);  // skips the disabled tab, wraps to the first
  EXPECT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), 0);
  EXPECT_EQ(SendMessageA(tabs, kTabSetCur, 2, 1), 0);  // the program selects: no report
  EXPECT_EQ(SendMessageA(tabs, kTabSetCur, 9, 1), -1);
  EXPECT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), 2);
  EXPECT_EQ(codes, (std::vector<int>{3, 2}));
  RECT area = {};
  SendMessageA(tabs, kTabDisplayRect, 0, reinterpret_cast<LPARAM>(&area));
  EXPECT_GT(area.top, 0);
  EXPECT_LT(area.bottom, 200);
  EXPECT_LT(area.right, 300);
}

// Tabs whose labels are wider than the control: the mouse still reaches
// every tab (the row's margins shrink, then the row scrolls by its arrow
// buttons), and a tab chosen by the keys is scrolled into view.
TEST_F(QelCtl, TabsWiderThanTheControlCanAllBeReached) {
  const struct {
    const char* labels;
    int width;
    int count;
  } cases[] = {
      {"Fi&eld Name|D&ata/Label|&Border/Pattern|&Chem Display|F&unction|&Floating Boxes", 240, 6},
      {"Atom|Query Atom|Bond|Query Bond|Font|Arrow|Style|3D|RGroup|R-Logic|No-Structure|Sequence|"
       "Bracket|Data",
       360, 14},
  };
  for (const auto& c : cases) {
    HWND top = MakeTop("Top", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
    HWND tabs = 0;
    wintest::Handlers()[top] = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
      if (msg == WM_COMMAND && LOWORD(wp) == IDC_TABS && HIWORD(wp) == 3) TabFlags(tabs) |= 0x1000;
      return false;
    };
    tabs = CreateWindowExA(0, "HTabs", c.labels, WS_CHILD | WS_VISIBLE, 0, 0, c.width, 200, top,
                           static_cast<HMENU>(IDC_TABS), 0, nullptr);
    ASSERT_NE(tabs, 0u);
    auto sweep = [&](int until, std::vector<bool>* reached) {
      for (int x = 0; x < until; ++x) {
        SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
        SendMessageA(tabs, WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
        (*reached)[static_cast<size_t>(SendMessageA(tabs, kTabGetCur, 0, 0))] = true;
      }
    };
    std::vector<bool> reached(static_cast<size_t>(c.count), false);
    for (int pass = 0; pass < 3; ++pass) sweep(c.width, &reached);
    EXPECT_EQ(reached, std::vector<bool>(static_cast<size_t>(c.count), true)) << c.labels;

    // Back to the first tab by the keys, then Left to the last one, which
    // comes into view: clicks on the tabs alone (short of the arrows) reach it.
    SetFocus(tabs);
    for (int k = 0; k < c.count && SendMessageA(tabs, kTabGetCur, 0, 0) != 0; ++k)
      SendMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), 0);
    SendMessageA(tabs, WM_KEYDOWN, VK_LEFT, 0);  // wraps to the last
    ASSERT_EQ(SendMessageA(tabs, kTabGetCur, 0, 0), c.count - 1);
    std::vector<bool> shown(static_cast<size_t>(c.count), false);
    for (int x = 0; x < c.width - 36; ++x) {
      SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
      shown[static_cast<size_t>(SendMessageA(tabs, kTabGetCur, 0, 0))] = true;
    }
    EXPECT_TRUE(shown[static_cast<size_t>(c.count - 1)]) << c.labels;

    // A quick second click on an arrow comes as a double click: it moves
    // the row by one tab too.
    if (c.count == 14) {
      RECT rc;
      GetClientRect(tabs, &rc);
      auto first_shown = [&] {
        SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
        return SendMessageA(tabs, kTabGetCur, 0, 0);
      };
      LRESULT before = first_shown();
      ASSERT_GT(before, 0);
      SendMessageA(tabs, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rc.right - 2 - 24, 10));
      EXPECT_EQ(first_shown(), before - 1);
    }
    DestroyWindow(top);
  }
}

TEST_F(QelCtl, ModulesAnswerByOrdinal) {
  HMODULE q = LoadLibraryA("QELCTL32.DLL");
  ASSERT_NE(q, 0u);
  FARPROC start = GetProcAddress(q, MAKEINTRESOURCE(75));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start(), 1);
  HMODULE c = LoadLibraryA("ctl3d32.dll");
  ASSERT_NE(c, 0u);
  FARPROC enabled = GetProcAddress(c, MAKEINTRESOURCE(5));
  ASSERT_NE(enabled, nullptr);
  EXPECT_EQ(reinterpret_cast<BOOL (*)()>(reinterpret_cast<void (*)()>(enabled))(), 1);
  EXPECT_NE(GetProcAddress(c, MAKEINTRESOURCE(21)), nullptr);
  EXPECT_NE(GetProcAddress(c, MAKEINTRESOURCE(3)), nullptr);
  FreeLibrary(c);
  FreeLibrary(q);
}

TEST_F(QelCtl, TemplateDialogHoldsEveryControlKind) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, nullptr, 0);
  ASSERT_NE(dlg, 0u);
  struct Want {
    int id;
    const char* cls;
  } want[] = {{IDC_NAME, "Edit"},     {IDC_GROUP, "Button"},   {IDC_LIST, "ListBox"},
              {IDC_COMBO, "ComboBox"}, {IDC_SCROLL, "ScrollBar"}, {IDC_SPIN, "HSpin"},
              {IDC_TABS, "HTabs"},     {IDC_LABEL, "Static"}};
  for (const Want& w : want) {
    char cls[32] = {};
    GetClassNameA(GetDlgItem(dlg, w.id), cls, sizeof cls);
    EXPECT_STREQ(cls, w.cls) << w.id;
  }
  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_TABS, kTabGetCount, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_SPIN, kSpinGetType, 0, 0), 'I');
  DestroyWindow(dlg);
}

}  // namespace
