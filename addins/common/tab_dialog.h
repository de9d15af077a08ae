// A modal dialog whose body is a set of pages, one visible at a time, chosen
// by tabs the dialog draws itself. Each page is an ordinary modeless child
// dialog that the derived dialog creates from its own template; the
// framework owns the tab list, the switching protocol (a page may refuse to
// be left and reloads itself when shown), the tabs' mnemonics and a modal
// loop that lets the visible page handle its keyboard navigation.
//
// Only one tab dialog runs at a time: the loop's running flag and result
// are shared by all of them.
#pragma once

#include "platform/windows.h"

#include <memory>
#include <string>
#include <vector>

// The registered messages sent to a page: "tabdlg_SwitchFrom" before it is
// left (a non-zero answer keeps it) and "tabdlg_SwitchTo" after it is shown.
UINT TabDlgSwitchFromMessage();
UINT TabDlgSwitchToMessage();

// Where the tabs stand.
enum TabPosition {
  kTabsTop = 0,
  kTabsLeftDown = 1,
  kTabsLeftUp = 2,
  kTabsRightDown = 3,
  kTabsRightUp = 4,
};

struct CTabItem {
  int width = 0;
  std::string caption;  // keeps the "&" only while the tabs stand at the top
  HWND page = 0;
  char mnemonic = 0;  // upper case; 0 without one
  // Where the "&" stood before the tabs moved to a side, so that it comes
  // back before the same character (not an earlier one of either case).
  size_t ampersandAt = std::string::npos;
  int enabled = 1;
};

// The tabs and what they are drawn with.
struct CTabStrip {
  std::vector<std::unique_ptr<CTabItem>> items;
  int current = -1;
  int margin = 7;
  int tabHeight = 19;
  int position = kTabsTop;
  int pageFrame = 1;
  HFONT normalFont = 0;
  HFONT boldFont = 0;
  HPEN framePen = 0;
  HPEN shadowPen = 0;
  HPEN highlightPen = 0;
};

class CTabDialog {
 public:
  CTabDialog();
  CTabDialog(const char* templateName, HWND parent);
  CTabDialog(UINT templateId, HWND parent);
  virtual ~CTabDialog();
  CTabDialog(const CTabDialog&) = delete;
  CTabDialog& operator=(const CTabDialog&) = delete;

  // 1 when the dialog ended through OnOK, 2 through OnCancel or when it
  // could not be created.
  virtual INT_PTR DoModal();
  // The derived dialog adds its pages and settings, then calls this one.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual HWND AddPage(HWND page, const char* caption, int spare, BOOL select, int tabWidth);
  virtual void SelectPage(int index);
  virtual HWND PlacePage(HWND page, CTabDialog* dialog, int spare1, int spare2);
  virtual void CreateTabFonts();
  virtual void DeleteTabFonts();

  // A page's data exchange when the dialog is confirmed; the answer is
  // not looked at.
  virtual BOOL UpdatePageData(HWND page);
  // WM_COMMAND of the dialog (the pages post IDOK and IDCANCEL to it);
  // TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // Every message of the dialog window; a derived dialog handles its own
  // and passes the rest on to this one.
  virtual INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);

  void SetDrawingStyle(int style);
  void SetTabMargin(int pixels);
  void SetTabHeight(int pixels);
  void SetTabPosition(int position);
  void SetPageFrame(int flag);
  void EnableTab(int index, BOOL enabled);
  // Alt with a character, from a page's WM_SYSCOMMAND: 1 when a tab was
  // selected (the page then skips its default processing).
  int HandleTabMnemonic(WPARAM sysCommand, LPARAM character);

  // The module whose resources hold the dialog's template (0: the
  // program's own).
  void SetTemplateModule(HINSTANCE module) { module_ = module; }

  HWND Window() const { return hwnd_; }
  // False while the windows of a dialog that was confirmed or cancelled
  // are being taken down (and before it is created).
  bool Running() const;
  int PageCount() const { return pageCount_; }
  int CurrentTab() const { return strip_.current; }
  HWND CurrentPage() const { return currentPage_; }
  int DrawingStyleForTest() const { return drawingStyle_; }
  const CTabStrip& StripForTest() const { return strip_; }
  // The page area and a tab's rectangle in client coordinates.
  RECT PageArea() const;
  RECT TabRect(int index) const;

 protected:
  void LayoutPages();
  void Repaint();

 private:
  void Construct();
  void Paint(HDC dc);
  void PaintStyle0(HDC dc);
  void PaintStyle1Top(HDC dc);
  void PaintStyle1Side(HDC dc);
  void DrawCaption(HDC dc, int index, const RECT& tab);
  int TabAt(POINT p) const;
  int SelectByMnemonic(char c);
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  std::string templateName_;
  UINT templateId_ = 0;
  HWND parent_ = 0;
  HINSTANCE module_ = 0;
  HWND hwnd_ = 0;
  bool closing_ = false;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int pageCount_ = 0;
  CTabStrip strip_;
  HWND currentPage_ = 0;
  int drawingStyle_ = 1;
};
