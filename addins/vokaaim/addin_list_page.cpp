/*
 * Shows the installed add-ins in an owner-drawn list and lets the user start, stop, configure or
 * ask about the selected one. The list box holds only names, so a selection is turned back into an
 * id by looking the name up, and the running state is read from the profile whenever an item is
 * painted or a button updated. Starting and stopping go through AddInProgramControl, after which
 * the list is repainted or, when a set was removed, filled again. The list window is subclassed so
 * that clicks in the mark column reach the page; its hook has to be undone before the page object
 * goes away.
 */
#include "addins/vokaaim/addin_list_page.h"

#include "addins/vokaaim/addin_dialogs.h"
#include "addins/vokaaim/vokaaim_app.h"
#include "platform/bitmaps.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/gdi.h"

namespace vokaaim {

namespace {

constexpr int kList = 107;
constexpr int kConfigure = 101;
constexpr int kAbout = 102;
constexpr int kCheck = 121;
constexpr int kHelp = 115;
constexpr UINT kMarkBitmap = 9000;
constexpr UINT kMarkCursor = 104;
constexpr UINT kErrorInAddIn = 9023;
constexpr UINT kAboutFailed = 9024;
constexpr UINT kConfigureFailed = 9025;
constexpr UINT kDisableFailed = 9026;
constexpr UINT kCannotDisable = 9056;
constexpr int kRemoveAddIn = 100;
// Keeps a name with its terminator inside the 256-byte buffers into which the list text is read
// back.
constexpr size_t kNameMax = 253;

}  // namespace

// Two passes: collect the members of the sets, then drop those without a program path. With sets
// S1 = "A,B" and S2 = "C" the order is B, A, C.
std::vector<std::string> ListedAddInIds(AddInPrograms& programs,
                                        const std::function<std::string(const std::string& id)>& programPath) {
  std::vector<std::string> ids;
  for (std::string set = programs.GetFirstAddInSet(); !set.empty(); set = programs.GetNextAddInSet()) {
    for (long i = programs.GetAddInSetMemberCount(set); i >= 1; --i) {
      std::string member = programs.GetAddInSetMember(set, i);
      if (!member.empty()) ids.push_back(member);
    }
  }
  // The program search walks the directory list, which ends the set
  // enumeration: the ids are gathered first.
  std::vector<std::string> listed;
  for (const std::string& id : ids)
    if (!programPath(id).empty()) listed.push_back(id);
  return listed;
}

CAddInListPage::CAddInListPage(CVokaaimApp* app) : ManagerPage(app, 9000) {}

CAddInListPage::~CAddInListPage() {
  // The list window outlives this object by a moment: it must not reach
  // back into it.
  if (hwnd_ != 0 && IsWindow(hwnd_)) {
    HWND list = Item(kList);
    SetWindowLongPtrA(list, GWLP_USERDATA, 0);
    // listProc_ is null if OnInitDialog never ran, and then there is no hook to undo.
    if (listProc_ != nullptr) SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
  }
  FreeMetrics();
}

BOOL CAddInListPage::OnInitDialog() {
  HWND list = Item(kList);
  // ListProc finds the page through this pointer, so it is stored before the window procedure is
  // swapped.
  SetWindowLongPtrA(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  listProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CAddInListPage::ListProc)));
  InitMetrics();
  const char* names[4] = {"CHECKU", "CHECKD", "CHECKF", "CHECKX"};
  for (int i = 0; i < 4; ++i) faces_[i] = LoadBitmapA(app_->Module(), names[i]);
  BITMAP face = {};
  // The check button takes the size of its first face; the other faces are drawn into the same
  // area at their own size.
  if (faces_[0] != 0 && GetObjectA(faces_[0], sizeof face, &face) != 0)
    SetWindowPos(Item(kCheck), 0, 0, 0, face.bmWidth, face.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

bool CAddInListPage::InitMetrics() {
  HWND list = Item(kList);
  HDC dc = GetDC(list);
  HFONT font = static_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  // A fresh DC carries the system font, so the list's own font is selected before measuring, or
  // the rows would be sized for the wrong text.
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(list, dc);
  textHeight_ = tm.tmHeight;
  mark_ = LoadBitmapA(app_->Module(), MAKEINTRESOURCE(kMarkBitmap));
  if (mark_ == 0) return false;
  BITMAP bm = {};
  GetObjectA(mark_, sizeof bm, &bm);
  markWidth_ = bm.bmWidth;
  markHeight_ = bm.bmHeight;
  // The row fits the taller of text plus two pixels and mark: text 16 and mark 13 give 18, text 10
  // and mark 13 give 13.
  itemHeight_ = textHeight_ + 2 > markHeight_ ? textHeight_ + 2 : markHeight_;
  markCursor_ = LoadCursorA(app_->Module(), MAKEINTRESOURCE(kMarkCursor));
  return true;
}

// Runs at WM_DESTROY and again from the destructor, so the handles are zeroed to make the second
// call do nothing.
void CAddInListPage::FreeMetrics() {
  if (mark_ != 0) DeleteObject(mark_);
  if (markCursor_ != 0) DestroyCursor(markCursor_);
  for (HBITMAP& face : faces_) {
    if (face != 0) DeleteObject(face);
    face = 0;
  }
  mark_ = 0;
  markCursor_ = 0;
}

void CAddInListPage::OnSwitchTo() { FillAddInList(); }

void CAddInListPage::FillAddInList() {
  HWND list = Item(kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  int tab = 8;
  SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
  AddInPrograms& programs = app_->Programs();
  std::vector<std::string> ids = ListedAddInIds(programs, [this](const std::string& id) {
    return app_->AddInProgramPath(id);
  });
  for (const std::string& id : ids) {
    std::string name = app_->Programs().GetAddInName(id).substr(0, kNameMax);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons have to be brought up to date by hand.
    UpdateButtons();
  } else {
    EnableItem(kAbout, false);
    EnableItem(kConfigure, false);
  }
}

std::string CAddInListPage::GetSelectedAddIn() {
  HWND list = Item(kList);
  LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (index < 0) return std::string();
  char text[256] = "";
  // LB_GETTEXT takes no buffer size, so the length is asked first: 255 characters and the
  // terminator still fit, 256 give no selection.
  if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof text))
    return std::string();
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return app_->Programs().FindAddInByName(text);
}

// About and Configure need a running add-in whose record has flag1 or flag2 set. The check button
// is greyed only for a running add-in without flag3, since a stopped one can be started whatever
// its flags say.
void CAddInListPage::UpdateButtons() {
  std::string id = GetSelectedAddIn();
  if (id.empty()) return;
  AddInPrograms& programs = app_->Programs();
  bool running = programs.IsAddInRunning(id);
  AddInRecord record;
  if (programs.ReadRecord(id, &record)) {
    EnableItem(kAbout, record.flag1 && running);
    EnableItem(kConfigure, record.flag2 && running);
    EnableItem(kCheck, !running || record.flag3);
    return;
  }
  EnableItem(kAbout, false);
  EnableItem(kConfigure, false);
  Message(kErrorInAddIn, MB_OK, id);
}

void CAddInListPage::RedrawAddInList() {
  HWND list = Item(kList);
  // The strings in the list do not change when an add-in starts or stops, so the box would not
  // repaint the marks by itself.
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  UpdateButtons();
}

void CAddInListPage::ToggleSelectedAddIn() {
  std::string id = GetSelectedAddIn();
  if (id.empty()) return;
  AddInPrograms& programs = app_->Programs();
  AddInProgramControl control = app_->ProgramControl();
  if (programs.IsAddInRunning(id)) {
    AddInRecord record;
    programs.ReadRecord(id, &record);
    // A click on the mark gets here even while the check button is greyed, so flag3 is tested
    // again.
    if (!record.flag3) {
      Message(kCannotDisable, MB_OK);
    } else if (control.DisableAddInEx(id) == kAddInNoProgram) {
      Message(kDisableFailed, MB_OK);
    } else {
      RedrawAddInList();
    }
  } else {
    // With unlock false a locked add-in stays locked: EnableAddIn shows its lock text and returns
    // kAddInLocked, which ends in the plain redraw below.
    long code = control.EnableAddIn(id, false);
    if (code == kAddInNoProgram || code == kAddInNotStarted) {
      std::string name = app_->Programs().GetAddInName(id);
      if (ShowAddInErrorDialog(app_, name, hwnd_) == kRemoveAddIn) {
        // Removes all members of the add-in's set, not just this one, so the list has to be filled
        // again.
        app_->Programs().RemoveAddInSet(id);
        FillAddInList();
      }
    } else {
      RedrawAddInList();
    }
  }
  ActivateManager();
}

void CAddInListPage::CallAddInRoutine(const char* suffix, UINT failureMessage) {
  std::string id = GetSelectedAddIn();
  // A double click arrives here whatever the state of the About button, so the running state is
  // checked once more.
  if (!id.empty() && app_->Programs().IsAddInRunning(id)) {
    int32_t answer = 0;
    if (!app_->CallPLFunction(id + suffix, &answer) || answer == -10) Message(failureMessage, MB_OK);
  }
  ActivateManager();
  FocusClose();
}

bool CAddInListPage::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kConfigure: CallAddInRoutine("Config", kConfigureFailed); return true;
    case kAbout: CallAddInRoutine("About", kAboutFailed); return true;
    case kCheck: ToggleSelectedAddIn(); return true;
    case kHelp:
      WinHelpA(hwnd_, (app_->GetVOKADirectoryPath(95) + (app_->IsDrawHost() ? "drawaim.hlp" : "baseaim.hlp")).c_str(),
               HELP_CONTEXT, 1013);
      FocusClose();
      return true;
    case kList:
      if (code == LBN_SELCHANGE) UpdateButtons();
      if (code == LBN_DBLCLK) CallAddInRoutine("About", kAboutFailed);
      return true;
    default: return false;
  }
}

void CAddInListPage::MeasureItem(MEASUREITEMSTRUCT* item) { item->itemHeight = static_cast<UINT>(itemHeight_); }

void CAddInListPage::DrawItem(const DRAWITEMSTRUCT* item) {
  // An empty list box that gets the focus asks for item -1, which has no text to draw.
  if (static_cast<int>(item->itemID) < 0) return;
  static char text[256];
  text[0] = '\0';
  if (SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0) < static_cast<LRESULT>(sizeof text))
    SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  int height = r.bottom - r.top;
  // Background and mark are painted only for a full draw; changes of selection or focus repaint
  // just the text area, which starts right of the mark.
  if (item->itemAction & ODA_DRAWENTIRE) {
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &r, window);
    DeleteObject(window);
    std::string id = app_->Programs().FindAddInByName(text);
    if (mark_ != 0 && !id.empty() && app_->Programs().IsAddInRunning(id)) {
      // White pixels of the mark keep what lies under them.
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, mark_);
      // The mark is centred in the row: height 18 and mark height 12 put it 3 pixels down.
      BitBlt(dc, r.left, r.top + (height - markHeight_) / 2, markWidth_, markHeight_, memory, 0, 0, SRCAND);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  }
  HGDIOBJ oldFont = SelectObject(dc, static_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0)));
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT textRect = r;
  textRect.left += markWidth_;
  ExtTextOutA(dc, r.left + markWidth_ + 2, r.top + (height - textHeight_) / 2, ETO_CLIPPED | ETO_OPAQUE, &textRect,
              text, static_cast<UINT>(std::string(text).size()), nullptr);
  bool focused = (item->itemState & ODS_FOCUS) != 0;
  if ((focused && !(item->itemAction & ODA_SELECT)) || (item->itemAction & ODA_FOCUS)) DrawFocusRect(dc, &textRect);
  if (oldFont != 0) SelectObject(dc, oldFont);
}

void CAddInListPage::DrawCheckButton(const DRAWITEMSTRUCT* item) {
  int face = 0;
  // The first state that applies wins: disabled, then pressed, then focused. A pressed button that
  // also has the focus therefore shows face 1, and a face that failed to load is replaced by face
  // 0.
  if (item->itemState & ODS_DISABLED) {
    face = 3;
  } else if (item->itemState & ODS_SELECTED) {
    face = 1;
  } else if (item->itemState & ODS_FOCUS) {
    face = 2;
  }
  HBITMAP bitmap = faces_[face] != 0 ? faces_[face] : faces_[0];
  if (bitmap == 0) return;
  HDC memory = CreateCompatibleDC(item->hDC);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BITMAP bm = {};
  GetObjectA(bitmap, sizeof bm, &bm);
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

bool CAddInListPage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (msg) {
    case WM_MEASUREITEM:
      if (wParam != kList) return false;
      MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      *result = TRUE;
      return true;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam == kList) {
        DrawItem(item);
      } else if (wParam == kCheck) {
        DrawCheckButton(item);
      } else {
        return false;
      }
      *result = TRUE;
      return true;
    }
    case WM_DESTROY:
      FreeMetrics();
      // Reported as not handled, so that the message is still processed further.
      return false;
    default: return false;
  }
}

LRESULT CALLBACK CAddInListPage::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = reinterpret_cast<CAddInListPage*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // The destructor clears the pointer, so late messages end here and never touch the page.
  if (page == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // The list box goes first, so that on a button release the clicked row is already selected when
  // ToggleSelectedAddIn asks for the selection.
  LRESULT result = CallWindowProcA(page->listProc_, hwnd, msg, wParam, lParam);
  // The cast keeps the sign of positions left of the window: 0xFFFB becomes -5 and not 65531.
  int x = static_cast<short>(LOWORD(lParam));
  if (msg == WM_LBUTTONUP && x < page->markWidth_) page->ToggleSelectedAddIn();
  // WM_SETCURSOR comes before each mouse move and restores the usual cursor, so the mark cursor is
  // set again every time.
  if (msg == WM_MOUSEMOVE && x < page->markWidth_ && page->markCursor_ != 0) SetCursor(page->markCursor_);
  return result;
}

}  // namespace vokaaim
