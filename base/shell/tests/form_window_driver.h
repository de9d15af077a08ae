// The database program driven as its user drives it: mouse presses, moves
// and releases at device pixels of a form window, keys, scroll-bar
// messages, and menu commands sent as the menu bar sends them (the menu
// pulled down first, a grayed item never chosen). Positions on the form
// are found through the window's own mapping, so a test can say "the
// middle of this box" wherever scrolling and zoom put it; what the
// program makes of a press is read back from the form in virtual units.
#pragma once

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/controls/button_lists.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The text a box of the form shows in a data set, wrap marks and all;
// empty when it shows none.
inline std::string BoxTextOf(FormRecord* form, int32_t index, int32_t set) {
  std::string text;
  FormObject* o = FormObjAt(form, index);
  if (LockFormObj(o)) {
    QELGlobalHandle data = o->box->sets[set].entry.data;
    if (data != 0) text = static_cast<const char*>(QELGlobalLock(data));
    if (data != 0) QELGlobalUnlock(data);
    UnlockFormObj(o);
  }
  return text;
}

class FormWindowDriver : public BaseProgramTest {
 protected:
  // Starts the program on a sample database (the stored default form open
  // in one window); the test agent is on.
  QELWindowRecord* OpenSample(const std::string& database = "drive.db") {
    EXPECT_EQ(Start(Database(database)), 1);
    window_ = Windows().empty() ? nullptr : Windows()[0];
    VokaTestAgentEnable(true);
    return window_;
  }

  FormWindowRecord Record() {
    FormWindowRecord r{};
    Read(window_, &r);
    return r;
  }

  // --- menus ---------------------------------------------------------
  // The menu pulled down: the frame computes the states of its items.
  void PullDownMenus() {
    HWND frame = QELGetFrameHandle();
    SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  }
  bool MenuEnabled(int32_t id) {
    PullDownMenus();
    UINT state = GetMenuState(GetMenu(QELGetFrameHandle()), static_cast<UINT>(id), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
  }
  std::string MenuText(int32_t id) {
    PullDownMenus();
    char text[256] = "";
    GetMenuStringA(GetMenu(QELGetFrameHandle()), static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  // Chooses a menu item; false (and nothing sent) when it is grayed.
  bool Menu(int32_t id) {
    if (!MenuEnabled(id)) return false;
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
    return true;
  }

  // --- the toolbar ------------------------------------------------------
  // The centre of a button of the current mode's list, in client pixels.
  POINT ButtonCentre(int32_t id) {
    FormWindowRecord r = Record();
    uint32_t list = r.buttonLists[r.mode];
    RECT rect{};
    QELGetButtonRect(list, QELFindButtonNumberFromId(list, id), &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  void ClickButton(int32_t id) {
    POINT p = ButtonCentre(id);
    VokaAgentAdvanceClock(2000);
    VokaAgentClick(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
    Pump();
  }
  // Mode buttons 100-103 (Forms, Query, Browse, Update); tools 150 + index.
  void Mode(int32_t mode) { ClickButton(100 + mode); }
  void Tool(int32_t index) { ClickButton(150 + index); }

  // --- where the form lies on the screen ----------------------------------
  // The device pixel at which the window shows a point of the form now.
  POINT Device(POINT form) {
    FormWindowRecord* record = PushFormWindow(window_);
    QELVirtualToLocalPoint(&form);
    PopFormWindow(record);
    return form;
  }
  POINT Device(int32_t x, int32_t y) { return Device(POINT{x, y}); }
  RECT DeviceRect(RECT form) {
    POINT a = Device(form.left, form.top), b = Device(form.right, form.bottom);
    return RECT{a.x, a.y, b.x, b.y};
  }
  // The form point under a device pixel.
  POINT FormPoint(POINT device) {
    FormWindowRecord* record = PushFormWindow(window_);
    QELLocalToVirtualPoint(&device);
    PopFormWindow(record);
    return device;
  }
  // Virtual units per device pixel across, at the window's zoom (x1000).
  int32_t UnitsPerThousandPixels() {
    POINT a = FormPoint(POINT{100, 100});
    POINT b = FormPoint(POINT{1100, 100});
    return b.x - a.x;
  }

  // --- the mouse, at device pixels -----------------------------------------
  void Press(POINT p) {
    VokaAgentAdvanceClock(2000);  // never a double click by accident
    VokaAgentMouseDown(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
  }
  void MoveTo(POINT p) { VokaAgentMouseMove(window_->window, p.x, p.y); }
  void Release(POINT p) { VokaAgentMouseUp(window_->window, p.x, p.y, VOKA_BUTTON_LEFT); }
  // A drag in steps; the program runs it when the messages are pumped.
  // The key state changes when a key is posted: Shift goes up only after
  // the mouse messages have been handled.
  void Drag(POINT from, POINT to, bool shift = false, int steps = 4) {
    if (shift) VokaAgentKey(VK_SHIFT, true);
    Press(from);
    for (int i = 1; i <= steps; ++i)
      MoveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    Release(to);
    Pump();
    if (shift) VokaAgentKey(VK_SHIFT, false);
    Pump();
  }
  void Click(POINT p, bool shift = false) {
    if (shift) VokaAgentKey(VK_SHIFT, true);
    Press(p);
    Release(p);
    Pump();
    if (shift) VokaAgentKey(VK_SHIFT, false);
    Pump();
  }
  void DoubleClick(POINT p) {
    VokaAgentAdvanceClock(2000);
    VokaAgentDoubleClick(window_->window, p.x, p.y, VOKA_BUTTON_LEFT);
    Pump();
  }
  void Move(POINT p) {
    MoveTo(p);
    Pump();
  }
  void Key(UINT vk) {
    SetFocus(window_->window);
    VokaAgentKey(vk, true);
    VokaAgentKey(vk, false);
    Pump();
  }

  // --- scrolling and zoom ----------------------------------------------------
  // Line steps of a scroll bar (SB_LINEDOWN / SB_LINERIGHT), as its arrows.
  void ScrollLines(bool across, int n) {
    for (int i = 0; i < n; ++i)
      SendMessageA(window_->window, across ? WM_HSCROLL : WM_VSCROLL, SB_LINEDOWN, 0);
    Pump();
  }
  // View > Zoom: 1 100 %, 2 25 %, 3 50 %, 4 75 %, 5 133 %, 6 200 %.
  bool Zoom(int32_t item) { return Menu(5632 + item); }

  // --- the form the window shows ----------------------------------------------
  // Runs f on the window's form, locked, with the window pushed.
  template <typename F>
  void WithForm(F f) {
    FormWindowRecord* record = PushFormWindow(window_);
    ASSERT_NE(record, nullptr);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    f(form);
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
  }
  int32_t Objects(int32_t kind = 0) {
    int32_t n = 0;
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count; ++i)
        if (kind == 0 || FormObjAt(form, i)->kind == kind) ++n;
    });
    return n;
  }
  // The record of the n-th object of a kind (its data not to be used).
  FormObject Object(int32_t kind, int32_t n = 0) {
    FormObject out{};
    WithForm([&](FormRecord* form) {
      for (int32_t i = 0; i < form->count; ++i) {
        if (FormObjAt(form, i)->kind != kind || n-- != 0) continue;
        out = *FormObjAt(form, i);
        break;
      }
    });
    return out;
  }
  RECT Coords(int32_t kind, int32_t n = 0) { return Object(kind, n).coords; }
  bool Selected(int32_t kind, int32_t n = 0) { return (Object(kind, n).flags & (0x1 | 0x4)) != 0; }
  // The sample form emptied through Edit > Select All and Clear, in
  // Forms mode.
  void EmptyFormInFormsMode() {
    Mode(0);
    if (Objects() > 0) {
      Menu(776);
      Menu(774);
    }
  }

  // --- pictures ---------------------------------------------------------------
  // Pixels darker than mid-grey inside a device rectangle of the window,
  // as drawn after the window's pending paint.
  int32_t DarkPixels(const RECT& r) {
    UpdateWindow(window_->window);
    Pump();
    HDC dc = GetDC(window_->window);
    int32_t n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++n;
      }
    ReleaseDC(window_->window, dc);
    return n;
  }
  // The colours of a device rectangle of the window, row by row, as drawn
  // after the window's pending paint.
  std::vector<COLORREF> Pixels(const RECT& r) {
    UpdateWindow(window_->window);
    Pump();
    HDC dc = GetDC(window_->window);
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window_->window, dc);
    return out;
  }
  // The frame as a PNG in VOKA_PNG_DIR, when that names a folder; its path.
  std::string KeepPicture(const std::string& name) {
    const char* folder = std::getenv("VOKA_PNG_DIR");
    if (folder == nullptr || *folder == '\0') return "";
    std::filesystem::create_directories(folder);
    std::string path = std::string(folder) + "/" + name + ".png";
    UpdateWindow(window_->window);
    Pump();
    VokaWriteWindowPng(QELGetFrameHandle(), path.c_str());
    return path;
  }

  QELWindowRecord* window_ = nullptr;
};
