// A box on a form window: painting with its navigation bar, mouse events
// with their content coordinates, the context menu after an unhandled
// right button, and the in-place text editor.
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "controls/common/tests/recording_server.h"
#include "platform/connection_points.h"

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The container's event sink: records events; a ButtonDown handler can
// mark the event handled.
class Events final : public testcore::EventSink {
 public:
  explicit Events(CVOKACtrl* box) : box_(box) {}
  void OnEvent(DISPID id, DISPPARAMS* p) override {
    std::string line = std::to_string(id);
    for (UINT i = p->cArgs; i-- > 0;) {
      const VARIANT& a = p->rgvarg[i];
      if (a.vt == VT_I4) line += " " + std::to_string(a.lVal);
      if (a.vt == VT_BSTR) {
        char text[200];
        VokaBstrToAnsi(a.bstrVal, text, sizeof text);
        line += std::string(" ") + text;
      }
    }
    seen.push_back(line);
    if (id == 1 && handleButtonDown) box_->state().eventHandled = true;
  }
  std::vector<std::string> seen;
  bool handleButtonDown = false;

 private:
  CVOKACtrl* box_;
};

void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}

class BoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateWindowExA(0, "STATIC", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 260, 0, 0, 0, nullptr);
    box_ = new CVOKACtrl;
    box_->AddRef();
    events_ = new Events(box_);
    ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(box_), qelbox::kBoxEventsIid, events_, &cookie_), S_OK);
    box_->state().enableDataEdit = true;
    box_->state().navigationButtons = 3;
    box_->state().allowScrollBars = true;
    ASSERT_NE(box_->CreateControlWindow(form_, RECT{10, 10, 310, 80}), HWND(0));
    Put(23, "benzene, toluene and a great many other aromatic solvents\nsecond line\nthird line\nfourth line");
    Paint();
  }
  void TearDown() override {
    VokaUnadvise(static_cast<IDispatch*>(box_), qelbox::kBoxEventsIid, cookie_);
    box_->DestroyControlWindow();
    box_->Release();
    delete events_;
    DestroyWindow(form_);
    VokaAgentReset();
  }
  void Put(DISPID id, const char* text) {
    VARIANT v = Text(text);
    DISPPARAMS put{&v, nullptr, 1, 0};
    EXPECT_EQ(box_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    VariantClear(&v);
  }
  void Paint() {
    RedrawWindow(form_, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }
  HWND form_ = 0;
  CVOKACtrl* box_ = nullptr;
  Events* events_ = nullptr;
  DWORD cookie_ = 0;
};

TEST_F(BoxWindow, PaintsTheValueWithItsNavigationBarAndScrollBar) {
  CNavigationBar& bar = box_->navigationBarForTest();
  EXPECT_EQ(bar.kind(), 1);
  EXPECT_EQ(bar.counterTextForTest(), "of Unknown");  // no database
  EXPECT_TRUE(box_->scrollBarsForTest().IsVisible(true));  // four lines in a short box
  RECT content = box_->ContentRect();
  RECT client;
  GetClientRect(box_->window(), &client);
  EXPECT_LT(content.bottom, client.bottom);  // the bar took the bottom strip
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    EXPECT_TRUE(VokaWriteWindowPng(form_, (std::string(keep) + "/box-text-navigation.png").c_str()));
  }
}

// A one-line value stands at the left, in the middle or at the right of
// the content area, as the Alignment property says.
TEST_F(BoxWindow, AlignmentPlacesAShortValueLeftInTheMiddleOrRight) {
  Put(23, "MMMM");
  for (int32_t alignment : {0, 1, 2}) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = alignment;
    DISPPARAMS put{&v, nullptr, 1, 0};
    ASSERT_EQ(box_->Invoke(16, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    Paint();
    // Read after the paint: one line needs no scroll bar any more.
    const RECT content = box_->ContentRect();
    HDC dc = GetDC(box_->window());
    int first = -1, last = -1;
    for (int x = content.left; x < content.right; ++x)
      for (int y = content.top; y < content.bottom; ++y) {
        COLORREF p = GetPixel(dc, x, y);
        if (p != CLR_INVALID && GetRValue(p) < 128 && GetGValue(p) < 128 && GetBValue(p) < 128) {
          if (first < 0) first = x;
          last = x;
          break;
        }
      }
    ReleaseDC(box_->window(), dc);
    ASSERT_GE(first, 0) << alignment;
    const int before = first - content.left, after = content.right - 1 - last;
    if (alignment == 0) {
      EXPECT_LT(before, 8);
    } else if (alignment == 1) {
      EXPECT_NEAR(before, after, 3);
    } else {
      EXPECT_LT(after, 8);
    }
    EXPECT_GT(alignment == 2 ? before : after, 100) << alignment;
  }
}

TEST_F(BoxWindow, AnUnhandledRightButtonShowsTheMenuAndItsCommandRuns) {
  bool menuShown = false;
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    menuShown = true;
    VokaMenuChoose(t, 32772);  // Copy
  });
  VokaTestAgentEnable(true);
  box_->OnMouse(WM_RBUTTONDOWN, MK_RBUTTON, POINT{20, 15});
  Pump();
  VokaTestAgentEnable(false);
  EXPECT_TRUE(menuShown);
  ASSERT_GE(events_->seen.size(), 2u);
  EXPECT_EQ(events_->seen[events_->seen.size() - 2].substr(0, 4), "1 2 ");  // ButtonDown, right
  EXPECT_EQ(events_->seen.back().substr(0, 4), "2 2 ");                    // ButtonUp after the menu
  ASSERT_TRUE(OpenClipboard(0));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, HANDLE(0));
  std::string copied(static_cast<const char*>(GlobalLock(h)));
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(copied.substr(0, 8), "benzene,");

  // A container that handles ButtonDown: no menu, no extra ButtonUp.
  events_->seen.clear();
  events_->handleButtonDown = true;
  menuShown = false;
  VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
    menuShown = true;
    VokaMenuChoose(t, 0);
  });
  box_->OnMouse(WM_RBUTTONDOWN, MK_RBUTTON, POINT{20, 15});
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(events_->seen.size(), 1u);
}

// The menu's setting submenus: which field types enable each, and the
// setting each submenu's last item sets, found by their texts as a user
// reads them.
TEST_F(BoxWindow, TheMenusSettingsFollowTheFieldTypeAndSetWhatTheyName) {
  struct Sub {
    const char* title;
    const char* last;
  };
  const Sub subs[] = {{"Query &Highlight", "Highlight and Orient"},
                      {"H&ydrogens", "All"},
                      {"&Atom Numbers", "Atom-Atom Mapped"},
                      {"&Reaction Centers", "Text"},
                      {"&Scaling", "Std Bond"}};
  // Field type -> enabled submenus, in the order above.
  const struct {
    int32_t type;
    bool enabled[5];
  } rows[] = {{1, {false, false, false, false, false}},
              {9, {true, true, true, false, true}},
              {10, {true, true, true, true, true}},
              {15, {false, false, true, false, true}}};
  auto subMenuAt = [](HMENU items, const char* title, bool* enabled) -> HMENU {
    for (int pos = 0; pos < GetMenuItemCount(items); ++pos) {
      char text[64] = "";
      GetMenuStringA(items, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
      if (std::string(text) != title) continue;
      *enabled = (GetMenuState(items, static_cast<UINT>(pos), MF_BYPOSITION) & MF_GRAYED) == 0;
      return GetSubMenu(items, pos);
    }
    return 0;
  };
  for (const auto& row : rows) {
    box_->state().fieldType = row.type;
    HMENU bar = box_->BuildContextMenu();
    HMENU items = GetSubMenu(bar, 0);
    for (int k = 0; k < 5; ++k) {
      bool enabled = false;
      ASSERT_NE(subMenuAt(items, subs[k].title, &enabled), HMENU(0)) << subs[k].title;
      EXPECT_EQ(enabled, row.enabled[k]) << row.type << " " << subs[k].title;
    }
    DestroyMenu(bar);
  }

  // A reaction box: each submenu's last item, chosen from the menu the
  // right button opens.
  box_->state().fieldType = 10;
  for (int k = 0; k < 5; ++k) {
    bool chosen = false;
    VokaAgentWhenWindow("#32768", nullptr, [&](HWND t) {
      bool enabled = false;
      HMENU sub = subMenuAt(GetSubMenu(VokaTrackedMenu(t), 0), subs[k].title, &enabled);
      if (sub == 0) sub = subMenuAt(VokaTrackedMenu(t), subs[k].title, &enabled);
      UINT id = 0;
      for (int pos = 0; sub != 0 && pos < GetMenuItemCount(sub); ++pos) {
        char text[64] = "";
        GetMenuStringA(sub, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == subs[k].last) id = GetMenuItemID(sub, pos);
      }
      chosen = id != 0 && VokaMenuChoose(t, id);
      if (!chosen) VokaMenuChoose(t, 0);
    });
    VokaTestAgentEnable(true);
    box_->OnMouse(WM_RBUTTONDOWN, MK_RBUTTON, POINT{20, 15});
    Pump();
    VokaTestAgentEnable(false);
    EXPECT_TRUE(chosen) << subs[k].title;
  }
  EXPECT_TRUE(box_->state().queryHighlight);
  EXPECT_TRUE(box_->state().orientToQuery);
  EXPECT_EQ(box_->state().hydrogens, 3);
  EXPECT_EQ(box_->state().atomNumbers, 2);
  EXPECT_EQ(box_->state().rxnCenter, 3);
  EXPECT_EQ(box_->state().scaleType, 3);
}

TEST_F(BoxWindow, ClicksReportContentCoordinates) {
  // Scrolled right by one step (15 pixels): a click at x = 10 is x = 25.
  box_->OnScroll(false, 1, 0);
  box_->OnMouse(WM_LBUTTONUP, 0, POINT{10, 5});
  ASSERT_GE(events_->seen.size(), 2u);
  EXPECT_EQ(events_->seen[events_->seen.size() - 2], "2 1 0 25 5 0 0");  // ButtonUp
  EXPECT_EQ(events_->seen.back(), "10 1 0 25 5 0 0");                   // ClickEx
}

TEST_F(BoxWindow, TheTextEditorOpensOnceAndCommitsWhenItLosesTheFocus) {
  VARIANT none;
  VariantInit(&none);
  EXPECT_TRUE(box_->EditData(0));
  HWND editor = box_->textEditorForTest();
  ASSERT_NE(editor, HWND(0));
  char text[400] = {};
  GetWindowTextA(editor, text, sizeof text);
  // Wrapped lines are joined again; line feeds come as CR LF.
  EXPECT_EQ(std::string(text).substr(0, 59), "benzene, toluene and a great many other aromatic solvents\r\n");
  EXPECT_FALSE(box_->EditData(0));  // one editor at a time
  EXPECT_EQ(box_->textEditorForTest(), editor);
  // Over the content and the box's vertical scroll bar, a pixel wider on
  // each side; the navigation bar stays below it.
  ASSERT_TRUE(box_->scrollBarsForTest().IsVisible(true));
  RECT client, at;
  GetClientRect(box_->window(), &client);
  GetWindowRect(editor, &at);
  POINT corner{at.right, at.bottom};
  ScreenToClient(box_->window(), &corner);
  EXPECT_EQ(corner.x, client.right + 1);
  EXPECT_EQ(corner.y, box_->ContentRect().bottom);

  SetWindowTextA(editor, "edited\r\nvalue");
  SetFocus(form_);  // the editor loses the focus: AutoPaste sets the value
  Pump();
  EXPECT_EQ(box_->textEditorForTest(), HWND(0));
  EXPECT_EQ(box_->DisplayString(), "edited\nvalue");

  box_->state().autoPaste = false;
  ASSERT_TRUE(box_->EditData(0));
  SetWindowTextA(box_->textEditorForTest(), "kept apart");
  events_->seen.clear();
  box_->CommitTextEdit();
  EXPECT_EQ(box_->DisplayString(), "edited\nvalue");
  ASSERT_EQ(events_->seen.size(), 1u);
  EXPECT_EQ(events_->seen[0], "8 kept apart");  // DataFromTextEdit
}

// Enter in the navigation bar's record field asks the box to go to the
// typed record; going anywhere first commits an open text edit.
TEST_F(BoxWindow, EnterInTheRecordFieldReachesTheBoxAndCommitsTheEditor) {
  HWND field = box_->navigationBarForTest().recordFieldForTest();
  ASSERT_NE(field, HWND(0));
  ASSERT_TRUE(box_->EditData(0));
  SetWindowTextA(box_->textEditorForTest(), "typed");
  SetWindowTextA(field, "2");
  SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_NE(box_->textEditorForTest(), HWND(0));  // the request is posted
  Pump();
  EXPECT_EQ(box_->textEditorForTest(), HWND(0));
  EXPECT_EQ(box_->DisplayString(), "typed");
}

// A container of 16-bit custom controls gets the mouse messages reflected;
// a left double click still opens the editor after the reflection, as it
// does without it.
TEST_F(BoxWindow, ALeftDoubleClickEditsWithReflectedEventsToo) {
  for (bool vb3 : {false, true}) {
    SCOPED_TRACE(vb3 ? "VB3StyleEvents on" : "VB3StyleEvents off");
    VARIANT flag;
    VariantInit(&flag);
    flag.vt = VT_BOOL;
    flag.boolVal = vb3 ? VARIANT_TRUE : VARIANT_FALSE;
    DISPPARAMS put{&flag, nullptr, 1, 0};
    ASSERT_EQ(box_->Invoke(45, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    events_->seen.clear();
    SendMessageA(box_->window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 15));
    Pump();
    ASSERT_NE(box_->textEditorForTest(), HWND(0));
    // Reflected, the click is the container's: no DoubleClick event.
    EXPECT_EQ(events_->seen.empty() || events_->seen[0].substr(0, 2) != "5 ", vb3);
    box_->CancelEditData();
    EXPECT_EQ(box_->textEditorForTest(), HWND(0));
  }
}

// The mouse messages an older container gets from the box with
// VB3StyleEvents: every one but the left double click, with the point as
// the box's window has it.
std::vector<std::pair<UINT, LPARAM>> g_reflected;
WNDPROC g_formProc = nullptr;
LRESULT CALLBACK RecordingFormProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) g_reflected.emplace_back(message, lp);
  return CallWindowProcA(g_formProc, w, message, wp, lp);
}

TEST_F(BoxWindow, ReflectedMessagesReachTheParentButALeftDoubleClick) {
  VARIANT flag;
  VariantInit(&flag);
  flag.vt = VT_BOOL;
  flag.boolVal = VARIANT_TRUE;
  DISPPARAMS put{&flag, nullptr, 1, 0};
  ASSERT_EQ(box_->Invoke(45, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  g_reflected.clear();
  g_formProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(form_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingFormProc)));
  events_->seen.clear();
  for (UINT message : {WM_RBUTTONDBLCLK, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MBUTTONUP})
    SendMessageA(box_->window(), message, 0, MAKELPARAM(30, 12));
  Pump();
  SetWindowLongPtrA(form_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_formProc));
  box_->CancelEditData();  // the left double click still opened the editor
  const std::vector<std::pair<UINT, LPARAM>> expected = {
      {WM_RBUTTONDBLCLK, MAKELPARAM(30, 12)}, {WM_RBUTTONDOWN, MAKELPARAM(30, 12)}, {WM_MBUTTONUP, MAKELPARAM(30, 12)}};
  EXPECT_EQ(g_reflected, expected);
  EXPECT_TRUE(events_->seen.empty()) << events_->seen.front();  // reflected: the container's, no events
}

// AboutBox (-552) shows dialog 100 modally over the box: name and version,
// closed by OK.
TEST_F(BoxWindow, AboutBoxShowsTheDialogWithNameAndVersion) {
  std::string name, version;
  HWND owner = 0;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "About QEL Form Box Control", [&](HWND d) {
    char text[64] = "";
    GetDlgItemTextA(d, CVOKACtrl::kAboutNameId, text, sizeof text);
    name = text;
    GetDlgItemTextA(d, CVOKACtrl::kAboutVersionId, text, sizeof text);
    version = text;
    owner = GetParent(d);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(box_->Invoke(-552, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  VokaTestAgentEnable(false);
  EXPECT_EQ(name, "QEL Form Box Control");
  EXPECT_EQ(version, "Version 1.30");
  EXPECT_TRUE(owner == box_->window() || owner == form_);
}

}  // namespace

namespace {

TEST_F(BoxWindow, KeysAreStockEventsAndClipboardMethodsActOnAnOpenEditor) {
  SetFocus(box_->window());
  events_->seen.clear();
  VokaAgentKey('A', true);
  VokaAgentKey('A', false);
  Pump();
  ASSERT_GE(events_->seen.size(), 2u);
  EXPECT_EQ(events_->seen.front().substr(0, 4), "-602");  // KeyDown
  EXPECT_EQ(events_->seen.back().substr(0, 4), "-604");   // KeyUp

  ASSERT_TRUE(box_->EditData(0));
  SetWindowTextA(box_->textEditorForTest(), "from the editor");
  SendMessageA(box_->textEditorForTest(), EM_SETSEL, 0, 4);
  EXPECT_TRUE(box_->Copy());
  ASSERT_TRUE(OpenClipboard(0));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, HANDLE(0));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "from");
  GlobalUnlock(h);
  CloseClipboard();
  box_->OnCommand(57632);  // Clear of menu 201: the editor's selection goes
  char text[64] = {};
  GetWindowTextA(box_->textEditorForTest(), text, sizeof text);
  EXPECT_STREQ(text, " the editor");
  box_->CancelEditData();
}

}  // namespace
