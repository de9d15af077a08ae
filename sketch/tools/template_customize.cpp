// The Customize Templates dialog: a working copy of the palette's ten
// template positions and a backup of the page table, applied on OK and
// dropped (the backup restored) on Cancel.
#include "sketch/tools/template_customize.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tab_pages.h"
#include "core/controls/toggle_buttons.h"
#include "core/files/file_ops.h"
#include "core/framework/framework_messages.h"
#include "core/locale/country.h"
#include "core/memory/global_handle.h"
#include "sketch/tools/palette.h"
#include "sketch/tools/template_pages.h"
#include "sketch/tools/template_windows.h"
#include "sketch/view/window_stack.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Edits two things in one tabbed dialog: the table behind the Templates menu and the palette's ten
// template positions. Page edits go straight into the live table, which is why a backup is taken
// as the dialog opens, while palette edits stay in g_run until OK passes the block on. Both dialog
// procedures reset g_run when they open and send their control ids to Command, which changes the
// state and then redraws the controls from it. Ending either dialog uses up the backup, by freeing
// it or by restoring from it, and clears the pointer.
constexpr int32_t kDialog = 2050;
constexpr int32_t kMenuPage = 2048;
constexpr int32_t kToolsPage = 2047;
constexpr int32_t kToolsPageLarge = 2049;
constexpr int32_t kPageList = 1604;
constexpr int32_t kInsert = 1601;
constexpr int32_t kRemovePage = 1602;
constexpr int32_t kRename = 1603;
constexpr int32_t kFileText = 1605;
// The tool ids are also the dialog's control ids. Numbers kept in positions start at 0 but
// template files count from 1: tool 1067 is number 40 and belongs to file tpl41.
constexpr int32_t kFirstTemplate = 1027;
constexpr int32_t kLastTemplate = 1076;
constexpr int32_t kFirstPosition = 1550;
constexpr int32_t kRemoveTool = 1412;
constexpr int32_t kPromptMenuName = 1051;
constexpr int32_t kStrSkcFiles = 30;
constexpr int32_t kFirstCustom = 41;  // templates 41 to 50 are the user's own

// block and positions describe the same ten slots in two forms, the palette's records and plain
// numbers. A change to one needs the matching change to the other, so SetSlot follows each edit of
// positions.
struct Run {
  CustomizeSlot block[kCustomizePaletteSlots];
  int32_t positions[kTemplatePositions];  // template number (tool - 1027) or -1
  // 0 can stand for no choice because tool ids start at 1027.
  int32_t selected = 0;                   // template tool chosen in the grid
  int32_t pressed = -1;                   // position pressed
  TemplatePageBackup* backup = nullptr;
};
Run g_run;
// Kept outside Run so that resetting g_run on opening does not lose the tab shown last.
int32_t g_lastPage = 0;

HWND Item(QELWindowRecord* d, int32_t id) { return GetDlgItem(d->window, id); }

int32_t ListSelection(QELWindowRecord* d) {
  return static_cast<int32_t>(SendMessageA(Item(d, kPageList), LB_GETCURSEL, 0, 0));
}

// With nothing selected the list returns LB_ERR (-1), for which GetTemplatePage gives null, so the
// file text is cleared.
void ShowPageFile(QELWindowRecord* d) {
  TemplatePage* p = GetTemplatePage(ListSelection(d));
  SetDlgItemTextA(d->window, kFileText, p ? p->file : "");
}

void FillPageList(QELWindowRecord* d, int32_t select) {
  HWND list = Item(d, kPageList);
  if (!list) return;
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int32_t i = 0; i < GetTemplatePageCount(); ++i)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetTemplatePage(i)->title));
  // An empty table turns select into -1, which LB_SETCURSEL takes as a request to clear the
  // selection. Setting the selection by message sends no LBN_SELCHANGE, so ShowPageFile has to be
  // called here, after it.
  if (select >= GetTemplatePageCount()) select = GetTemplatePageCount() - 1;
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  ShowPageFile(d);
}

// The suggested menu title: the bare name in lower case with its first
// letter in upper case (a lead byte of a double-byte system left alone).
void SuggestTitle(const char* file, char* title) {
  // title must hold kTemplatePageTitleChars + 1 bytes. "C:\DRAW\RINGS.SKC" gives "Rings"; the name
  // ends at its first dot, so "a.b.skc" gives "A".
  const char* b = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') b = p + 1;
  int32_t n = 0;
  for (; b[n] && b[n] != '.' && n < kTemplatePageTitleChars; ++n)
    title[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(b[n])));
  title[n] = '\0';
  unsigned char c = static_cast<unsigned char>(title[0]);
  bool lead = QELGetCountry() == 81 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
  if (!lead) title[0] = static_cast<char>(std::toupper(c));
}

// Cancelling either box or leaving the title empty ends this before the table is touched. The
// window rectangle is fetched last because fetching it advances the cascade. With an empty list
// the selection is -1, and the new page goes to index 0.
void InsertPage(QELWindowRecord* d) {
  char name[260] = "";
  if (!QELGetFile(d, kStrSkcFiles, kTemplateDirCode, name, 0, 0, nullptr)) return;
  char title[kTemplatePageTitleChars + 1];
  SuggestTitle(name, title);
  if (!QELPromptBox(d, kPromptMenuName, title, sizeof title) || !title[0]) return;
  RECT r;
  NextTemplateWindowRect(&r);
  int32_t at = AddTemplatePage(name, title, ListSelection(d), &r);
  if (at >= 0) FillPageList(d, at);
}

void RenamePage(QELWindowRecord* d) {
  int32_t i = ListSelection(d);
  TemplatePage* p = GetTemplatePage(i);
  if (!p) return;
  char title[kTemplatePageTitleChars + 1];
  std::memcpy(title, p->title, sizeof title);
  if (!QELPromptBox(d, kPromptMenuName, title, sizeof title) || !title[0]) return;
  // The page is looked up again because p points into the table's storage and would dangle if the
  // table changed while the prompt was open.
  if ((p = GetTemplatePage(i))) std::memcpy(p->title, title, sizeof title);
  FillPageList(d, i);
}

void RemovePage(QELWindowRecord* d) {
  int32_t i = ListSelection(d);
  if (!GetTemplatePage(i)) return;
  RemoveTemplatePage(i);
  // The page that moved up into the gap is selected, or the one before it when the last was
  // removed: of three pages, removing index 2 selects 1, and removing index 0 selects 0 again.
  FillPageList(d, i < GetTemplatePageCount() ? i : i - 1);
}

// n counts from 1 here, unlike the numbers in positions; the name without an extension is tried
// first.
bool TemplateFilePresent(int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "tpl%d", static_cast<int>(n));
  if (QELFileExists(name, kTemplateDirCode)) return true;
  std::snprintf(name, sizeof name, "tpl%d.skc", static_cast<int>(n));
  return QELFileExists(name, kTemplateDirCode) != 0;
}

bool OnToolbar(int32_t number) {
  for (int32_t p : g_run.positions)
    if (p == number) return true;
  return false;
}

void ShowToolsPage(QELWindowRecord* d) {
  for (int32_t t = kFirstTemplate; t <= kLastTemplate; ++t) {
    int32_t n = t - kFirstTemplate;
    // A template can stand on the toolbar once, so one already placed is disabled, and so is one
    // of the user's own whose file is missing.
    bool usable = !OnToolbar(n) && (n + 1 < kFirstCustom || TemplateFilePresent(n + 1));
    if (HWND b = Item(d, t)) EnableWindow(b, usable ? TRUE : FALSE);
    QELSetToggleButton(d, t, t == g_run.selected, 1);
  }
  for (int32_t k = 0; k < kTemplatePositions; ++k) {
    int32_t n = g_run.positions[k];
    // An empty position shows the empty slot, not the face it had.
    QELSetToggleBitmap(d, kFirstPosition + k, n >= 0 ? kFirstTemplate + n : kEmptyTemplateStrip);
    QELSetToggleButton(d, kFirstPosition + k, k == g_run.pressed, 1);
  }
  if (HWND b = Item(d, kRemoveTool))
    EnableWindow(b, g_run.pressed >= 0 && g_run.positions[g_run.pressed] >= 0 ? TRUE : FALSE);
}

// A filled slot uses one value for tool and image strip, the template's control id; a negative
// number makes the slot empty.
void SetSlot(int32_t k, int32_t number) {
  CustomizeSlot& s = g_run.block[kFirstTemplateSlot + k];
  if (number < 0) {
    s = {kEmptyTemplateStrip, kEmptyTemplateStrip, kTemplateSlotHelp};
  } else {
    s.tool = kFirstTemplate + number;
    s.imageStrip = kFirstTemplate + number;
    s.helpBitmap = kTemplateSlotHelp;
  }
}

// Placing takes two clicks, a template and then a position. With tool 1030 chosen, pressing
// position 2 stores 3 there, replacing what it held, and clears both choices. Without a template
// to place, the position just stays pressed, ready for the remove button.
void PressPosition(int32_t k) {
  g_run.pressed = k;
  if (g_run.selected && !OnToolbar(g_run.selected - kFirstTemplate)) {
    g_run.positions[k] = g_run.selected - kFirstTemplate;
    SetSlot(k, g_run.positions[k]);
    g_run.selected = 0;
    g_run.pressed = -1;
  }
}

void RemovePosition() {
  int32_t k = g_run.pressed;
  if (k < 0 || g_run.positions[k] < 0) return;
  // The later positions close the gap: 5, 7, 9 with the first removed becomes 7, 9, empty. pressed
  // is left as it was, so removing again takes the template that moved in.
  for (int32_t j = k; j + 1 < kTemplatePositions; ++j) {
    g_run.positions[j] = g_run.positions[j + 1];
    SetSlot(j, g_run.positions[j]);
  }
  g_run.positions[kTemplatePositions - 1] = -1;
  SetSlot(kTemplatePositions - 1, -1);
}

int32_t ToolsPageTemplate() {
  // The low word is the system font's average character width in pixels: 8 picks page 2049, 10
  // picks 2047.
  return (GetDialogBaseUnits() & 0xFFFF) < 10 ? kToolsPageLarge : kToolsPage;
}

int32_t Command(QELWindowRecord* d, int32_t id, int32_t code) {
  switch (id) {
    case IDOK:
      // The block is applied before the dialog ends, and the current tab is read before
      // EndCustomizeTemplates cleans the tabs up.
      ApplyTemplateButtonCustomization(g_run.block);
      EndCustomizeTemplates(d, 1, QELGetCurrentTabPage(d));
      return 1;
    case IDCANCEL:
      EndCustomizeTemplates(d, 2, QELGetCurrentTabPage(d));
      return 1;
    case kInsert:
      InsertPage(d);
      return 1;
    case kRename:
      RenamePage(d);
      return 1;
    case kRemovePage:
      RemovePage(d);
      return 1;
    case kPageList:
      if (code == LBN_SELCHANGE) ShowPageFile(d);
      return 1;
    case kRemoveTool:
      RemovePosition();
      ShowToolsPage(d);
      return 1;
    default:
      break;
  }
  if (id >= kFirstTemplate && id <= kLastTemplate) {
    g_run.selected = id;
    ShowToolsPage(d);
    return 1;
  }
  if (id >= kFirstPosition && id < kFirstPosition + kTemplatePositions) {
    PressPosition(id - kFirstPosition);
    ShowToolsPage(d);
    return 1;
  }
  return 0;
}

void ShowPage(QELWindowRecord* d) {
  if (QELGetCurrentTabPage(d) == 0)
    FillPageList(d, GetTemplatePageCount() - 1);
  else
    ShowToolsPage(d);
}

}  // namespace

int32_t CustomizeTemplatesEvent(QELEvent* event) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case QELM_INITDIALOG: {
      g_run = Run{};
      GetTemplateButtonCustomization(g_run.block);
      for (int32_t k = 0; k < kTemplatePositions; ++k) {
        int32_t tool = g_run.block[kFirstTemplateSlot + k].tool;
        // A slot whose tool lies outside the template range counts as empty.
        g_run.positions[k] = tool >= kFirstTemplate && tool <= kLastTemplate ? tool - kFirstTemplate : -1;
      }
      // Taken before the tabs are set up, because a failure there leaves through
      // EndCustomizeTemplates with mode 2, which restores from it.
      g_run.backup = BackupTemplatePages();
      const int32_t pages[2] = {kMenuPage, ToolsPageTemplate()};
      if (!QELInitTabs(d, 1, pages, g_lastPage)) {
        EndCustomizeTemplates(d, 2, 0);
        return 1;
      }
      ShowPage(d);
      return 1;
    }
    case QELM_TABSELECT:
      ShowPage(d);
      return 1;
    case WM_COMMAND:
      return Command(d, LOWORD(event->wparam), HIWORD(event->wparam));
    default:
      return 0;
  }
}

void CustomizeTemplates() { QELDialogBox(GetSketchWindow(), kDialog, CustomizeTemplatesEvent); }

namespace {
int32_t PagesOnlyEvent(QELEvent* event) {
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case QELM_INITDIALOG:
      g_run = Run{};
      g_run.backup = BackupTemplatePages();
      FillPageList(d, GetTemplatePageCount() - 1);
      return 1;
    case WM_COMMAND: {
      int32_t id = LOWORD(event->wparam);
      // OK and Cancel are caught before Command sees them: its versions would apply g_run.block,
      // which was not loaded for this dialog, and clean up tabs that it does not have.
      if (id == IDOK || id == IDCANCEL) {
        if (id == IDOK) {
          FreeTemplatePageBackup(g_run.backup);
          RebuildTemplatesMenu();
        } else {
          RestoreTemplatePages(g_run.backup);
        }
        g_run.backup = nullptr;
        QELEndDialog(d, 0);
        return 1;
      }
      return Command(d, id, HIWORD(event->wparam));
    }
    default:
      return 0;
  }
}
}  // namespace

void EditTemplatePagesDialog() { QELDialogBox(GetSketchWindow(), kMenuPage, PagesOnlyEvent); }

// Any mode other than 1 restores. The backup pointer is cleared because both calls above delete
// the object. A negative page is remembered as 0.
void EndCustomizeTemplates(QELWindowRecord* dialog, int32_t mode, int32_t page) {
  if (mode == 1) {
    FreeTemplatePageBackup(g_run.backup);
    RebuildTemplatesMenu();
  } else {
    RestoreTemplatePages(g_run.backup);
  }
  g_run.backup = nullptr;
  g_lastPage = page >= 0 ? page : 0;
  QELCleanUpTabs(dialog);
  QELEndDialog(dialog, 0);
}

int32_t GetCustomizeTemplatesPositionForTest(int32_t k) {
  return k >= 0 && k < kTemplatePositions ? g_run.positions[k] : -1;
}
