// The molecule pages of Edit Objects as the drawing program shows them at
// its dialog font: every label, button and popup entry fits the control
// that shows it, and no two labels lie over each other (the upper one's
// background would hide the other's first letters).
#include "core/menus/popup_control.h"
#include "draw/tests/canvas_program.h"
#include "platform/draw_recorder.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/tools/edit_objects_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectAll = 776, kEditObject = 1281, kTabs = 998, kTabSelect = 1036;

std::string ClassOf(HWND h) {
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}

std::string TextOf(HWND h) {
  char text[256] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

// The width of a text in the control's own font, its mnemonic mark left out.
int TextWidth(HWND control, std::string text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  HDC dc = GetDC(control);
  // A control that keeps no font of its own draws with its dialog's.
  HGDIOBJ font = static_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0));
  if (font == 0) font = static_cast<HGDIOBJ>(SendMessageA(GetParent(control), WM_GETFONT, 0, 0));
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : HGDIOBJ(0);
  SIZE size{};
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

int ClientWidth(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r.right - r.left;
}

// The popup control's text area: its arrow button (the combo arrow and 6
// pixels) and a pixel off the right, 1 pixel off the left; the text is
// drawn 5 pixels in from the area's left edge and clipped 2 pixels inside
// its right edge (the room of the focus frame).
int PopupTextRoom(HWND popup) {
  BITMAP arrow{};
  HBITMAP bitmap = LoadBitmapA(0, MAKEINTRESOURCE(OBM_COMBO));
  GetObjectA(bitmap, sizeof arrow, &arrow);
  return ClientWidth(popup) - (arrow.bmWidth + 6) - 1 - 2 - 1 - 5;
}

struct Found {
  std::vector<std::string> cut;
  std::vector<RECT> labels;
  std::vector<std::string> names;
};

BOOL CALLBACK Check(HWND h, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  if (!IsWindowVisible(h)) return TRUE;
  std::string cls = ClassOf(h), text = TextOf(h);
  LONG style = GetWindowLongA(h, GWL_STYLE);
  if (cls == "Static" && (style & SS_TYPEMASK) == SS_LEFT && !text.empty()) {
    if (TextWidth(h, text) > ClientWidth(h)) found->cut.push_back("label \"" + text + "\"");
    RECT r{};
    GetWindowRect(h, &r);
    found->labels.push_back(r);
    found->names.push_back(text);
  } else if (cls == "QELToggleButton" || (cls == "Button" && (style & 0xF) == BS_PUSHBUTTON)) {
    // A button's face: its 3-D edge of two pixels a side.
    if (!text.empty() && TextWidth(h, text) > ClientWidth(h) - 4) found->cut.push_back("button \"" + text + "\"");
  } else if (cls == "POPUP") {
    int32_t n = static_cast<int32_t>(SendMessageA(h, QELM_POPUPCOUNT, 0, 0));
    for (int32_t i = 1; i <= n; ++i) {
      char entry[256] = {};
      SendMessageA(h, QELM_POPUPGETSTR, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
      if (TextWidth(h, entry) > PopupTextRoom(h))
        found->cut.push_back("popup " + std::to_string(GetDlgCtrlID(h)) + " entry \"" + entry + "\" (" +
                             std::to_string(TextWidth(h, entry)) + " pixels in " + std::to_string(PopupTextRoom(h)) + ")");
    }
  }
  return TRUE;
}

class EditObjectsLabels : public CanvasProgramTest {};

TEST_F(EditObjectsLabels, TheMoleculePagesShowEveryTextWhole) {
  Menu(kSelectAll);
  std::vector<std::string> faults;
  int32_t pages = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    HWND tabs = GetDlgItem(d, kTabs);
    for (int32_t page : {kPageAtom, kPageQueryAtom, kPageBond, kPageQueryBond}) {
      SendMessageA(tabs, kTabSelect, page, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(kTabs, 2), static_cast<LPARAM>(tabs));
      VokaDrawRecorderStart(0);
      RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      std::vector<VokaDrawRecord> log = VokaDrawRecorderTake();
      VokaDrawRecorderStop();
      // Every text of the page is drawn in the dialog's font (the title
      // bar has its own).
      LOGFONTA dialog_font{};
      GetObjectA(static_cast<HGDIOBJ>(SendMessageA(d, WM_GETFONT, 0, 0)), sizeof dialog_font, &dialog_font);
      char title[128] = {};
      GetWindowTextA(d, title, sizeof title);
      for (const VokaDrawRecord& r : log)
        if (r.kind == VOKA_DRAW_TEXT && r.text != title &&
            (r.font_face != dialog_font.lfFaceName || r.font_height != dialog_font.lfHeight))
          faults.push_back("page " + std::to_string(page) + ": \"" + r.text + "\" in " + r.font_face + " " +
                           std::to_string(r.font_height));
      Found found;
      EnumChildWindows(d, Check, reinterpret_cast<LPARAM>(&found));
      for (const std::string& cut : found.cut) faults.push_back("page " + std::to_string(page) + ": " + cut);
      for (size_t a = 0; a < found.labels.size(); ++a)
        for (size_t b = a + 1; b < found.labels.size(); ++b) {
          RECT both{};
          if (IntersectRect(&both, &found.labels[a], &found.labels[b]))
            faults.push_back("page " + std::to_string(page) + ": \"" + found.names[a] + "\" over \"" +
                             found.names[b] + "\"");
        }
      ++pages;
    }
    VokaAgentCommand(d, IDCANCEL);
  });
  Menu(kEditObject);
  EXPECT_EQ(pages, 4);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
