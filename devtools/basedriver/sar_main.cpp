// basesar OUTDIR DATABASE PROGRAM: starts the database program on the
// database and a PL program, as its command line would, with the test agent
// as the user of the Define Structure-Activity Table dialog the program
// opens (13002): on the Rgroup Core page it pastes the core the program put
// on the clipboard, on Rgroup Options it names the substituent database
// OUTDIR/substituents.db (a new, empty one), has abbreviations generated
// for new substituents, which are added to it, and the footnote table
// written, on the Columns page it keeps SOURCE and R1's abbreviation; every page is written as OUTDIR/define-*.png. It names the
// worksheet OUTDIR/table.xls in the save box and answers the add-in's
// boxes. Prints what happened; exit code 0 when the five pages were
// pictured and the table written.
#include "base/shell/program_entry.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/platform.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::function<void(HWND)>>;

std::string g_out;
int g_pictures = 0;
std::vector<std::string> g_boxes;

void Chain(std::shared_ptr<Steps> steps, size_t i, HWND dlg) {
  if (i == steps->size()) return;
  VokaAgentAddStep([steps, i, dlg] {
    (*steps)[i](dlg);
    Chain(steps, i + 1, dlg);
  }, "define step");
}

// The visible page of the tab dialog: every page has the Export button.
HWND VisiblePage(HWND dlg) {
  for (const VokaWindowInfo& child : VokaAgentListWindows(dlg))
    if (GetDlgItem(child.hwnd, IDOK) != 0 && IsWindowVisible(child.hwnd)) return child.hwnd;
  return 0;
}

HWND Item(HWND dlg, int id) { return GetDlgItem(VisiblePage(dlg), id); }

void Click(HWND dlg, int id) {
  SendMessageA(VisiblePage(dlg), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(Item(dlg, id)));
}

void Check(HWND dlg, int id) {
  if (IsDlgButtonChecked(VisiblePage(dlg), id) != BST_CHECKED) {
    CheckDlgButton(VisiblePage(dlg), id, BST_CHECKED);
    Click(dlg, id);
  }
}

void AltKey(char c) {
  VokaAgentKey(VK_MENU, true);
  VokaAgentKey(static_cast<UINT>(c), true);
  VokaAgentKey(static_cast<UINT>(c), false);
  VokaAgentKey(VK_MENU, false);
}

void KeepPicture(HWND dlg, const char* name) {
  UpdateWindow(dlg);
  std::string path = g_out + "/" + name;
  if (VokaWriteWindowPng(dlg, path.c_str())) {
    ++g_pictures;
    std::printf("basesar: picture %s\n", path.c_str());
  }
}

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// The add-in's message boxes: recorded and answered Yes (the question
// whether to keep the new substituent database) or OK.
void AnswerBoxes(int left) {
  if (left == 0) return;
  VokaAgentWhenWindow("#32770", "VOKA SAR Table", [left](HWND box) {
    std::string text;
    bool question = false;
    for (const VokaWindowInfo& child : VokaAgentListWindows(box)) {
      if (child.cls == "Static" && !child.text.empty()) text = child.text;
      if (child.text == "&Yes") question = true;
    }
    g_boxes.push_back(text);
    std::printf("basesar: message: %s\n", text.c_str());
    PostMessageA(box, WM_COMMAND, question ? IDYES : IDOK, 0);
    AnswerBoxes(left - 1);
  });
}

void NameFile(const char* title, const std::string& path) {
  VokaAgentWhenWindow("#32770", title, [path](HWND box) {
    SetDlgItemTextA(box, 1152, path.c_str());
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: basesar OUTDIR DATABASE PROGRAM\n");
    return 2;
  }
  g_out = argv[1];
  mkdir(g_out.c_str(), 0755);
  std::string xls = g_out + "/table.xls";
  std::string substituents = g_out + "/substituents.db";
  std::vector<std::string> available;
  std::string chosen;

  VokaTestAgentEnable(true);
  auto steps = std::make_shared<Steps>(Steps{
      [](HWND) { AltKey('R'); },
      [](HWND dlg) {
        Click(dlg, 182);  // Paste
        AltKey('O');
      },
      // The substituent database, then the options it allows; its fields
      // become R1 columns.
      [substituents](HWND dlg) {
        SetDlgItemTextA(VisiblePage(dlg), 179, substituents.c_str());
        SendMessageA(VisiblePage(dlg), WM_COMMAND, MAKEWPARAM(179, EN_KILLFOCUS), static_cast<LPARAM>(Item(dlg, 179)));
      },
      [](HWND dlg) {
        HWND combo = Item(dlg, 164);
        SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Generate abbreviation"));
        SendMessageA(VisiblePage(dlg), WM_COMMAND, MAKEWPARAM(164, CBN_SELCHANGE), static_cast<LPARAM>(combo));
        Check(dlg, 168);  // add new substituents
        Check(dlg, 165);  // the footnote table
        AltKey('C');
      },
      [&](HWND dlg) {
        Click(dlg, 194);  // Remove All
        HWND list = Item(dlg, 200);
        available = ListItems(list);
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        for (size_t i = 0; i < available.size(); ++i) {
          if (available[i] != "SOURCE" && available[i] != "R1_Abbreviation") continue;
          SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
          chosen += (chosen.empty() ? "" : ", ") + available[i];
        }
        Click(dlg, 106);  // Add
        KeepPicture(dlg, "define-columns.png");
        AltKey('F');
      },
      [](HWND dlg) {
        KeepPicture(dlg, "define-column-formats.png");
        AltKey('T');
      },
      // The Table Format page's Alt+O is its Orientation: the Rgroup Core
      // page comes first.
      [](HWND dlg) {
        KeepPicture(dlg, "define-table-format.png");
        AltKey('R');
      },
      [](HWND dlg) {
        KeepPicture(dlg, "define-rgroup-core.png");
        AltKey('O');
      },
      [](HWND dlg) { KeepPicture(dlg, "define-rgroup-options.png"); },
      [xls](HWND dlg) {
        NameFile("Save SAR Table", xls);
        AnswerBoxes(4);
        Click(dlg, IDOK);  // Export...
      },
  });
  VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [steps](HWND dlg) { Chain(steps, 0, dlg); });

  std::time_t started = std::time(nullptr);
  std::string line = std::string(argv[2]) + " " + argv[3];
  int code = WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);

  int failures = 0;
  std::string listed;
  for (const std::string& name : available) listed += (listed.empty() ? "" : ", ") + name;
  std::printf("basesar: available fields: %s\n", listed.c_str());
  std::printf("basesar: columns chosen: %s\n", chosen.c_str());
  if (chosen != "R1_Abbreviation, SOURCE" && chosen != "SOURCE, R1_Abbreviation") ++failures;
  struct stat st;
  bool written = stat(xls.c_str(), &st) == 0 && st.st_mtime >= started;
  std::printf("basesar: worksheet %s: %s\n", xls.c_str(), written ? "written" : "not written");
  if (!written) ++failures;
  if (g_pictures != 5) ++failures;
  // The add-in's boxes come only when it has something to say.
  for (const std::string& failure : VokaAgentFailureLog()) {
    bool optional = failure.find("never came") != std::string::npos &&
                    failure.find("\"VOKA SAR Table\"") != std::string::npos;
    std::printf("basesar: %s\n", failure.c_str());
    if (!optional) ++failures;
  }
  return code != 0 || failures != 0 ? 1 : 0;
}
