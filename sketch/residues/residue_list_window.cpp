// The Residue List window.
#include "sketch/residues/residue_list_window.h"

#include "core/dialogs/dialog_engine.h"
#include "core/framework/framework_messages.h"
#include "core/menus/menu_table.h"
#include "platform/platform.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/residues/sequence_typing.h"

namespace {

// Null while the list is closed; the test in OpenResidueList on this pointer keeps the program to
// one list.
QELWindowRecord* g_list = nullptr;
QELWindowRecord* g_owner = nullptr;

// A map line that does not end the list within this many lines is taken
// as the end: a damaged map never keeps the window filling.
constexpr int32_t kMostEntries = 30000;

// Each GetResidueMapEntry call finds its entry from the head of the map again, so no read position
// is kept between calls. A map that cannot be opened leaves the box empty.
void Fill(HWND dialog) {
  HWND list = GetDlgItem(dialog, kResidueListBox);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  char name[kMapNameChars + 1];
  for (int32_t n = 1; n <= kMostEntries && GetResidueMapEntry(n, nullptr, name, nullptr, nullptr); ++n)
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendMessageA(list, LB_SETCURSEL, 0, 0);
}

// The list fills the client area.
void FitList(HWND dialog) {
  RECT r{};
  GetClientRect(dialog, &r);
  MoveWindow(GetDlgItem(dialog, kResidueListBox), 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
}

void InsertSelected(HWND dialog) {
  // With nothing selected LB_GETCURSEL gives LB_ERR, which is negative, and nothing is inserted.
  // Box rows count from 0 and map entries from 1, so row 0 inserts entry 1; this holds only while
  // the box keeps the order in which Fill added the names.
  auto sel = static_cast<int32_t>(SendDlgItemMessageA(dialog, kResidueListBox, LB_GETCURSEL, 0, 0));
  if (sel >= 0) InsertResidueFromMap(sel + 1);
}

int32_t ListEvent(QELEvent* event) {
  HWND dialog = event->record ? event->record->window : HWND{};
  switch (event->message) {
    case QELM_INITDIALOG:
      FitList(dialog);
      Fill(dialog);
      return 1;
    case WM_SIZE:
      FitList(dialog);
      return 1;
    case WM_COMMAND: {
      int id = LOWORD(event->wparam), code = HIWORD(event->wparam);
      if ((id == kResidueListBox && code == LBN_DBLCLK) || id == IDOK) {
        InsertSelected(dialog);
        return 1;
      }
      if (id == IDCANCEL) {
        // CloseResidueList ends only the window, so the stored flag and the menu check mark are
        // reset here as well.
        CloseResidueList();
        SetResidueListFlag(0);
        QELCheckMenuItem(kSequenceMenu + kSeqMenuResidueList, 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

// The owner is replaced even when the list is already open, so the one window then serves the
// latest caller.
void OpenResidueList(QELWindowRecord* window) {
  g_owner = window;
  if (g_list) return;
  g_list = QELModelessDialogBox(nullptr, kResidueListDialog, ListEvent);
}

// Both globals are cleared before the dialog ends, so code that runs during the teardown already
// finds the list closed. A second call does nothing.
void CloseResidueList() {
  QELWindowRecord* list = g_list;
  g_list = nullptr;
  g_owner = nullptr;
  if (list) QELEndModelessDialog(list);
}

void ShowResidueList(QELWindowRecord* window, int show) {
  if (show)
    OpenResidueList(window);
  else
    CloseResidueList();
}

int IsResidueListOpen() { return g_list ? 1 : 0; }

QELWindowRecord* GetResidueListOwner() { return g_owner; }

QELWindowRecord* GetResidueListRecordForTest() { return g_list; }
