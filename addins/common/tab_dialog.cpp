// The tab dialog: geometry, page switching, mnemonics, the modal loop.
// The painting of the tabs lives in tab_dialog_paint.cpp.
#include "addins/common/tab_dialog.h"

#include "platform/charset.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/profile.h"

#include <cstring>

namespace {

// Help messages of the class library, passed on to the visible page.
constexpr UINT kCommandHelp = 0x0365;
constexpr UINT kHelpHitTest = 0x0366;

// The loop's state: one tab dialog runs at a time.
bool g_running = false;
// 2 is the cancelled answer and stands unless OnOK puts 1 in its place.
INT_PTR g_result = 2;

// The range test needs the side positions to be numbered in one run from kTabsLeftDown to
// kTabsRightUp.
bool AtSide(int position) { return position >= kTabsLeftDown && position <= kTabsRightUp; }

// The position of the first "&" that marks a mnemonic (not the last
// character), or npos.
size_t MnemonicAmpersand(const std::string& caption) {
  size_t at = caption.find('&');
  if (at == std::string::npos || at + 1 >= caption.size()) return std::string::npos;
  return at;
}

char UpperChar(char c) {
  char s[2] = {c, 0};
  CharUpperA(s);
  return s[0];
}

}  // namespace

// Registering the same text gives the same number in the whole session, so a page in another
// module can register the name and recognise the message. The static keeps it to one registration
// here.
UINT TabDlgSwitchFromMessage() {
  static const UINT id = RegisterWindowMessageA("tabdlg_SwitchFrom");
  return id;
}

UINT TabDlgSwitchToMessage() {
  static const UINT id = RegisterWindowMessageA("tabdlg_SwitchTo");
  return id;
}

CTabDialog::CTabDialog() { Construct(); }

CTabDialog::CTabDialog(const char* templateName, HWND parent)
    : templateName_(templateName != nullptr ? templateName : ""), parent_(parent) {
  Construct();
}

CTabDialog::CTabDialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) { Construct(); }

void CTabDialog::Construct() {
  strip_.framePen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOWFRAME));
  strip_.shadowPen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
  strip_.highlightPen = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
}

// The user pointer is cleared before the window goes, so that messages sent during DestroyWindow
// find no object in StaticProc and do not reach a half-destroyed dialog.
CTabDialog::~CTabDialog() {
  DeleteTabFonts();
  for (HPEN p : {strip_.framePen, strip_.shadowPen, strip_.highlightPen})
    if (p != 0) DeleteObject(p);
  if (hwnd_ != 0 && IsWindow(hwnd_)) {
    SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
    DestroyWindow(hwnd_);
  }
}

// The space for a page: the client area less the margin, the tab strip on its side and 5 pixels
// all round. A 300 x 200 client with margin 4, tab height 20 and tabs on top gives 9, 29, 291,
// 191. It depends on the client size that WM_INITDIALOG and WM_SIZE store, so it means nothing
// before the first of them.
RECT CTabDialog::PageArea() const {
  int m = strip_.margin, h = strip_.tabHeight, W = clientWidth_, H = clientHeight_;
  switch (strip_.position) {
    case kTabsLeftDown:
    case kTabsLeftUp:
      return RECT{m + h + 5, m + 5, W - m - 5, H - m - 5};
    case kTabsRightDown:
    case kTabsRightUp:
      return RECT{m + 5, m + 5, W - m - h - 5, H - m - 5};
    default:
      return RECT{m + 5, m + h + 5, W - m - 5, H - m - 5};
  }
}

// Tabs lie end to end, so a tab starts after the summed widths of those before it. With margin 4,
// height 20 and widths 60 and 80, the second top tab is 64, 4, 144, 24. The two "up" positions
// count from the bottom edge, which makes the first tab the lowest one. An index out of range
// gives an empty rectangle, which no point hits.
RECT CTabDialog::TabRect(int index) const {
  RECT r = {0, 0, 0, 0};
  if (index < 0 || index >= pageCount_) return r;
  int m = strip_.margin, h = strip_.tabHeight;
  int along = 0;
  for (int i = 0; i < index; ++i) along += strip_.items[static_cast<size_t>(i)]->width;
  int w = strip_.items[static_cast<size_t>(index)]->width;
  switch (strip_.position) {
    case kTabsTop:
      return RECT{m + along, m, m + along + w, m + h};
    case kTabsLeftDown:
      return RECT{m, m + along, m + h, m + along + w};
    case kTabsLeftUp:
      return RECT{m, clientHeight_ - m - along - w, m + h, clientHeight_ - m - along};
    case kTabsRightDown:
      return RECT{clientWidth_ - m - h, m + along, clientWidth_ - m, m + along + w};
    default:
      return RECT{clientWidth_ - m - h, clientHeight_ - m - along - w, clientWidth_ - m, clientHeight_ - m - along};
  }
}

// Needs the dialog's window, which exists from WM_INITDIALOG on; before that it returns 0 and
// AddPage adds nothing. The page becomes a child of the dialog and stays hidden until SelectPage
// shows it.
HWND CTabDialog::PlacePage(HWND page, CTabDialog* dialog, int, int) {
  if (page == 0 || !IsWindow(page) || dialog == nullptr || dialog->hwnd_ == 0) return 0;
  SetParent(page, dialog->hwnd_);
  RECT a = dialog->PageArea();
  SetWindowPos(page, 0, a.left, a.top, a.right - a.left, a.bottom - a.top, SWP_NOACTIVATE | SWP_NOREDRAW);
  ShowWindow(page, SW_HIDE);
  return page;
}

HWND CTabDialog::AddPage(HWND page, const char* caption, int, BOOL select, int tabWidth) {
  auto item = std::make_unique<CTabItem>();
  if (PlacePage(page, this, 0, 0) != page) return 0;
  item->page = page;
  item->width = tabWidth;
  item->caption = caption != nullptr ? caption : "";
  size_t amp = MnemonicAmpersand(item->caption);
  if (amp != std::string::npos) {
    item->mnemonic = UpperChar(item->caption[amp + 1]);
    // Side tabs hold the caption without its "&" and remember where it stood: "Sa&ve" is kept as
    // "Save" with position 2.
    if (AtSide(strip_.position)) {
      item->caption.erase(amp, 1);
      item->ampersandAt = amp;
    }
  }
  strip_.items.push_back(std::move(item));
  ++pageCount_;
  // Only notes the index; OnInitDialog is what brings the noted page up.
  if (select) strip_.current = pageCount_ - 1;
  return page;
}

void CTabDialog::SelectPage(int index) {
  if (index < 0 || index >= pageCount_) return;
  HWND page = strip_.items[static_cast<size_t>(index)]->page;
  if (page == currentPage_) return;
  if (currentPage_ != 0) {
    // The page being left may refuse with an answer other than 0. Nothing has changed by then, so
    // it stays visible and current. This has to come before the hiding.
    if (SendMessageA(currentPage_, TabDlgSwitchFromMessage(), 0, 0) != 0) return;
    ShowWindow(currentPage_, SW_HIDE);
  }
  // Set before the new page is told, so that code run by its message already sees it as the
  // current one.
  currentPage_ = page;
  strip_.current = index;
  ShowWindow(page, SW_SHOW);
  SendMessageA(page, TabDlgSwitchToMessage(), 0, 0);
  SetFocus(page);
  if (hwnd_ != 0) InvalidateRect(hwnd_, nullptr, TRUE);
}

void CTabDialog::LayoutPages() {
  RECT a = PageArea();
  for (auto& it : strip_.items)
    SetWindowPos(it->page, 0, a.left, a.top, a.right - a.left, a.bottom - a.top, SWP_NOZORDER);
}

void CTabDialog::Repaint() {
  if (hwnd_ != 0 && IsWindowVisible(hwnd_)) InvalidateRect(hwnd_, nullptr, TRUE);
}

void CTabDialog::SetDrawingStyle(int style) {
  if (style == drawingStyle_) return;
  drawingStyle_ = style;
  Repaint();
}

void CTabDialog::SetTabMargin(int pixels) {
  if (pixels == strip_.margin) return;
  strip_.margin = pixels;
  LayoutPages();
  Repaint();
}

void CTabDialog::SetTabHeight(int pixels) {
  if (pixels == strip_.tabHeight) return;
  strip_.tabHeight = pixels;
  LayoutPages();
  Repaint();
}

void CTabDialog::SetTabPosition(int position) {
  if (!AtSide(position)) position = kTabsTop;
  if (position == strip_.position) return;
  bool wasSide = AtSide(strip_.position);
  strip_.position = position;
  // The captions change form only between top and side; from one side to another they already lack
  // the "&", and searching again would lose the remembered position.
  if (AtSide(position) && !wasSide) {
    for (auto& it : strip_.items) {
      size_t amp = MnemonicAmpersand(it->caption);
      if (amp != std::string::npos) it->caption.erase(amp, 1);
      it->ampersandAt = amp;
    }
  } else if (!AtSide(position) && wasSide) {
    for (auto& it : strip_.items) {
      if (it->mnemonic == 0) continue;
      size_t at = it->ampersandAt;
      it->ampersandAt = std::string::npos;
      if (at + 1 < it->caption.size() && UpperChar(it->caption[at]) == it->mnemonic) {
        it->caption.insert(at, 1, '&');
        continue;
      }
      for (size_t i = 0; i + 1 < it->caption.size(); ++i) {
        if (UpperChar(it->caption[i]) == it->mnemonic) {
          it->caption.insert(i, 1, '&');
          break;
        }
      }
    }
  }
  // The fonts carry the rotation of the text and the page area moves with the strip, so both have
  // to follow the new position before the repaint.
  if (pageCount_ > 0) {
    CreateTabFonts();
    LayoutPages();
    Repaint();
  }
}

void CTabDialog::SetPageFrame(int flag) {
  if (flag == strip_.pageFrame) return;
  strip_.pageFrame = flag;
  Repaint();
}

void CTabDialog::EnableTab(int index, BOOL enabled) {
  if (index < 0 || index >= pageCount_) return;
  CTabItem& it = *strip_.items[static_cast<size_t>(index)];
  // The tab of the page on view cannot be switched off, as the user would then stand on a disabled
  // tab. The call is ignored without notice.
  if (it.page == currentPage_) return;
  int flag = enabled ? 1 : 0;
  if (it.enabled == flag) return;
  it.enabled = flag;
  Repaint();
}

// Returns 1 once an enabled tab owns the character, even when the current page refuses to be left,
// so the key counts as used. When two tabs share a mnemonic, the first enabled one gets it.
int CTabDialog::SelectByMnemonic(char c) {
  char up = UpperChar(c);
  for (int i = 0; i < pageCount_; ++i) {
    const CTabItem& it = *strip_.items[static_cast<size_t>(i)];
    if (it.enabled && it.mnemonic != 0 && it.mnemonic == up) {
      SelectPage(i);
      return 1;
    }
  }
  return 0;
}

int CTabDialog::HandleTabMnemonic(WPARAM sysCommand, LPARAM character) {
  // Windows uses the low four bits of the command itself, so they are masked off before comparing.
  // A character of 0 means Alt was pressed alone; that is left to the menu.
  if ((sysCommand & 0xFFF0) != SC_KEYMENU || character <= 0 || character >= 0x10000) return 0;
  return SelectByMnemonic(static_cast<char>(character & 0xFF));
}

int CTabDialog::TabAt(POINT p) const {
  for (int i = 0; i < pageCount_; ++i) {
    // A disabled tab is passed over, so a click on it gives -1 and changes nothing.
    if (!strip_.items[static_cast<size_t>(i)]->enabled) continue;
    RECT r = TabRect(i);
    if (PtInRect(&r, p)) return i;
  }
  return -1;
}

void CTabDialog::CreateTabFonts() {
  // Makes the function repeatable: SetTabPosition calls it again, and the earlier pair would
  // otherwise stay allocated.
  DeleteTabFonts();
  HWND w = hwnd_ != 0 ? hwnd_ : GetDesktopWindow();
  HDC dc = GetDC(w);
  int dpi = dc != 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != 0) ReleaseDC(w, dc);
  LOGFONTA lf = {};
  // 8 points at 96 dots per inch is 10.67, which MulDiv rounds to 11; the minus sign asks for
  // character height.
  lf.lfHeight = -MulDiv(8, dpi, 72);
  lf.lfClipPrecision = CLIP_LH_ANGLES | CLIP_STROKE_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  if (GetProfileInt("intl", "iCountry", 1) == 81) {
    // The Japanese Gothic system face, in Shift-JIS.
    static const unsigned char kGothic[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53,
                                            0x83, 0x56, 0x83, 0x62, 0x83, 0x4E, 0};
    std::memcpy(lf.lfFaceName, kGothic, sizeof kGothic);
    lf.lfCharSet = 255;
  } else {
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfCharSet = ANSI_CHARSET;
  }
  // Angles are in tenths of a degree: 900 makes the text read upwards on the left side, -900
  // downwards on the right.
  int rotation = 0;
  if (strip_.position == kTabsLeftDown || strip_.position == kTabsLeftUp) rotation = 900;
  if (strip_.position == kTabsRightDown || strip_.position == kTabsRightUp) rotation = -900;
  lf.lfEscapement = rotation;
  lf.lfOrientation = rotation;
  lf.lfPitchAndFamily = rotation != 0 ? 0x24 : 0x20;
  lf.lfWeight = FW_NORMAL;
  strip_.normalFont = CreateFontIndirectA(&lf);
  lf.lfWeight = FW_BOLD;
  strip_.boldFont = CreateFontIndirectA(&lf);
}

void CTabDialog::DeleteTabFonts() {
  if (strip_.normalFont != 0) DeleteObject(strip_.normalFont);
  if (strip_.boldFont != 0) DeleteObject(strip_.boldFont);
  // Zeroed so that a later call, from CreateTabFonts or the destructor, does not delete the same
  // font twice.
  strip_.normalFont = 0;
  strip_.boldFont = 0;
}

// The index is taken out and replaced by -1, so no tab counts as current until SelectPage has
// really switched. Pages have to be in the list by this time for one of them to be shown.
BOOL CTabDialog::OnInitDialog() {
  CreateTabFonts();
  if (pageCount_ > 0) {
    int index = strip_.current;
    strip_.current = -1;
    SelectPage(index);
  }
  return TRUE;
}

BOOL CTabDialog::UpdatePageData(HWND) { return TRUE; }

// Calls UpdatePageData for each page, also those never brought up, and does not look at the
// answers. The window is not destroyed here: clearing g_running ends the loop in DoModal, which
// then takes the dialog down.
void CTabDialog::OnOK() {
  for (auto& it : strip_.items) UpdatePageData(it->page);
  g_running = false;
  g_result = 1;
}

// False again as soon as DoModal begins to take the window down, although hwnd_ is still set at
// that point.
bool CTabDialog::Running() const { return hwnd_ != 0 && !closing_; }

void CTabDialog::OnCancel() {
  g_running = false;
  g_result = 2;
}

BOOL CTabDialog::OnCommand(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CTabDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      RECT r;
      GetClientRect(hwnd_, &r);
      // Stored before OnInitDialog, because pages placed from there take their rectangle from this
      // size.
      clientWidth_ = r.right;
      clientHeight_ = r.bottom;
      return OnInitDialog();
    }
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_ERASEBKGND: {
      HDC dc = static_cast<HDC>(wParam);
      RECT clip;
      GetClipBox(dc, &clip);
      HGDIOBJ old = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
      PatBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, PATCOPY);
      SelectObject(dc, old);
      // A dialog procedure's own return value only says that the message was handled; the real
      // answer goes through DWLP_MSGRESULT. The 1 tells Windows that the background is done.
      SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The dialog class takes double clicks: the second of two quick
      // clicks (after a page refused to be left) is a press all the same.
      POINT p = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int i = TabAt(p);
      if (i >= 0) SelectPage(i);
      return TRUE;
    }
    case WM_MOUSEACTIVATE:
      SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, MA_ACTIVATE);
      return TRUE;
    case WM_SETFOCUS:
      // Hands the keyboard on to the page, since the dialog itself has no use for the focus.
      if (currentPage_ != 0) SetFocus(currentPage_);
      return TRUE;
    case WM_SIZE: {
      clientWidth_ = LOWORD(lParam);
      clientHeight_ = HIWORD(lParam);
      int m = strip_.margin, h = strip_.tabHeight;
      // The same width and height as PageArea gives: at 300 pixels and margin 4, top tabs leave
      // 300 - 8 - 10 = 282. A page's upper left corner does not depend on the client size, so the
      // pages are resized without being moved.
      int w = AtSide(strip_.position) ? clientWidth_ - 2 * m - h - 10 : clientWidth_ - 2 * m - 10;
      int ht = AtSide(strip_.position) ? clientHeight_ - 2 * m - 10 : clientHeight_ - 2 * m - h - 10;
      for (auto& it : strip_.items) SetWindowPos(it->page, 0, 0, 0, w, ht, SWP_NOZORDER | SWP_NOMOVE);
      return FALSE;
    }
    case WM_MENUCHAR: {
      // 0x10000 has 1 in its high word, which tells Windows to close the menu; 0 lets it treat the
      // character as unknown.
      LRESULT answer = SelectByMnemonic(static_cast<char>(LOWORD(wParam) & 0xFF)) ? 0x10000 : 0;
      SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // Alt with a character reaches the dialog itself when the page's
      // controls do not use it.
      if (HandleTabMnemonic(wParam, lParam)) return TRUE;
      return FALSE;
    case kCommandHelp:
    case kHelpHitTest: {
      LRESULT answer = currentPage_ != 0 ? SendMessageA(currentPage_, msg, wParam, lParam) : 0;
      SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// WM_INITDIALOG brings the object as its parameter, and from then on the window carries it.
// Messages before that, and those after DoModal has cleared the pointer, find null and get the
// default handling. hwnd_ is set here and not after creation, because OnInitDialog already needs
// it.
INT_PTR CALLBACK CTabDialog::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    reinterpret_cast<CTabDialog*>(lParam)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<CTabDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->DialogProc(msg, wParam, lParam);
}

INT_PTR CTabDialog::DoModal() {
  LPCSTR name = templateId_ != 0 ? MAKEINTRESOURCE(templateId_) : templateName_.c_str();
  // Set before the window is created, so that an OnOK or OnCancel during WM_INITDIALOG counts: the
  // loop below then does not start at all.
  g_running = true;
  g_result = 2;
  HWND dlg = CreateDialogParamA(module_, name, parent_, StaticProc, reinterpret_cast<LPARAM>(this));
  if (dlg == 0) {
    g_running = false;
    hwnd_ = 0;
    return 2;
  }
  // Only a parent that was enabled is disabled and later enabled again; one already held disabled
  // by another dialog stays that way.
  bool parentEnabled = parent_ != 0 && IsWindowEnabled(parent_);
  if (parentEnabled) EnableWindow(parent_, FALSE);
  ShowWindow(dlg, SW_SHOW);

  // Nobody left to answer (a headless run): the dialog is cancelled the
  // way a user would, and ended when it stays open all the same.
  struct Idle {
    CTabDialog* self;
    bool cancelSent;
  } idle{this, false};
  VokaPushIdleHandler(
      [](void* c) {
        auto* s = static_cast<Idle*>(c);
        if (!s->cancelSent) {
          // Set before the send, so an idle call that comes while the message is being handled
          // does not send a second cancel.
          s->cancelSent = true;
          SendMessageA(s->self->hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        if (g_running) s->self->OnCancel();
        // The loop may be waiting in GetMessageA. This empty message wakes it, so that it can see
        // g_running is false.
        PostMessageA(s->self->hwnd_, WM_NULL, 0, 0);
      },
      &idle);
  bool quit = false;
  int quitCode = 0;
  while (g_running) {
    MSG m;
    BOOL r = GetMessageA(&m, 0, 0, 0);
    // WM_QUIT was meant for the whole program. It is remembered here and posted again after the
    // clean-up, so that the loop around this dialog ends too.
    if (r == 0) {
      quit = true;
      quitCode = static_cast<int>(m.wParam);
      OnCancel();
      break;
    }
    if (r == -1) break;
    // Gives the page's Tab, arrow and default-button keys their dialog meaning. A message taken
    // here is already dispatched and must not go through the lines below as well.
    if (currentPage_ != 0 && IsWindow(currentPage_) && IsDialogMessageA(currentPage_, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // The handler points at idle on this stack frame, so it has to be removed before the function
  // returns.
  VokaPopIdleHandler();
  g_running = false;
  closing_ = true;
  // Enabled before the dialog is destroyed, since Windows would otherwise pass the activation to
  // some other window instead of the parent.
  if (parentEnabled && IsWindow(parent_)) EnableWindow(parent_, TRUE);
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
  DestroyWindow(dlg);
  hwnd_ = 0;
  // The pages are child windows and go with the dialog, so the old handle is no longer valid. With
  // 0 here, SelectPage also has no page to ask or hide at the start of another run.
  currentPage_ = 0;
  closing_ = false;
  if (quit) PostQuitMessage(quitCode);
  return g_result;
}
