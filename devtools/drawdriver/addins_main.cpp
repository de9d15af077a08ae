// drawaddins OUTDIR INFFILE PROGRAM: starts the drawing program on a PL
// program, as its command line would, with the test agent as the user: the
// program opens the add-in manager, where the agent pictures the list page,
// installs the add-in of INFFILE from the Installation page (answering the
// file box and the completion message), pictures the list with the new
// add-in and the System Information page, and closes the manager. The
// program then counts, removes and counts again, writing the counts to the
// section "Main job" of VOKAAIM.INI. Start-up folder: OUTDIR/drwstart;
// pictures: OUTDIR/*.png. Prints what happened; exit code 0 when the add-in
// was installed, listed and removed.
#include "draw/program_entry.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/test_agent.h"

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Steps = std::vector<std::function<void(HWND)>>;

std::string g_out;
std::vector<std::string> g_listed;
std::string g_completion;
int g_pictures = 0;

// Step i, then what it queued itself, then step i + 1; the last closes.
void Chain(std::shared_ptr<Steps> steps, size_t i, HWND dlg) {
  if (i == steps->size()) {
    VokaAgentAddStep([dlg] { PostMessageA(dlg, WM_COMMAND, IDOK, 0); }, "close the manager");
    return;
  }
  VokaAgentAddStep([steps, i, dlg] {
    (*steps)[i](dlg);
    Chain(steps, i + 1, dlg);
  }, "manager step");
}

HWND PageItem(HWND dlg, int id) {
  for (const VokaWindowInfo& child : VokaAgentListWindows(dlg))
    if (HWND item = GetDlgItem(child.hwnd, id)) return item;
  return 0;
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
    std::printf("drawaddins: picture %s\n", path.c_str());
  }
}

std::string MainJobCount(const char* key) {
  char value[32] = "";
  GetPrivateProfileString("Main job", key, "", value, sizeof value, "VOKAAIM.INI");
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: drawaddins OUTDIR INFFILE PROGRAM\n");
    return 2;
  }
  g_out = argv[1];
  std::string inf = argv[2];
  std::string program = argv[3];
  std::string startup = g_out + "/drwstart/";
  mkdir(g_out.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str());

  VokaTestAgentEnable(true);
  auto steps = std::make_shared<Steps>(Steps{
      [](HWND dlg) {
        KeepPicture(dlg, "addin-manager-list-empty.png");
        AltKey('I');
      },
      [inf](HWND dlg) {
        KeepPicture(dlg, "addin-manager-installation.png");
        VokaAgentWhenWindow("#32770", "Select Add-in to Install", [inf](HWND open) {
          SetDlgItemTextA(open, 1152, inf.c_str());
          PostMessageA(open, WM_COMMAND, IDOK, 0);
        });
        VokaAgentWhenWindow("#32770", "VOKA Add-In Manager", [](HWND box) {
          for (const VokaWindowInfo& child : VokaAgentListWindows(box))
            if (child.cls == "Static" && !child.text.empty()) g_completion = child.text;
          PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        // The Install button of the Installation page.
        PostMessageA(GetParent(PageItem(dlg, 119)), WM_COMMAND, 119, 0);
      },
      // The Installation page's Alt+S is its Set As button: the list page
      // comes first.
      [](HWND) { AltKey('D'); },
      [](HWND dlg) {
        HWND list = PageItem(dlg, 107);
        LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
          char text[256] = "";
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
          g_listed.push_back(text);
        }
        KeepPicture(dlg, "addin-manager-list.png");
        AltKey('S');
      },
      [](HWND dlg) { KeepPicture(dlg, "addin-manager-system-information.png"); },
  });
  VokaAgentWhenWindow("#32770", "VOKA/Draw Add-in Manager 2.0.2", [steps](HWND dlg) { Chain(steps, 0, dlg); });

  std::string line = program;
  int code = WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);

  int failures = 0;
  std::printf("drawaddins: install message: %s\n", g_completion.c_str());
  if (g_completion.rfind("Installation of Demo is complete.", 0) != 0) ++failures;
  std::string listed;
  for (const std::string& name : g_listed) listed += (listed.empty() ? "" : ", ") + name;
  std::printf("drawaddins: listed after the install: %s\n", listed.c_str());
  if (g_listed != std::vector<std::string>{"Demo"}) ++failures;
  struct stat st;
  bool copied = stat((startup + "DEMOPROG.EPL").c_str(), &st) == 0 && stat((startup + "DEMO1.DAT").c_str(), &st) == 0;
  std::printf("drawaddins: program and support file in %s: %s\n", startup.c_str(), copied ? "yes" : "no");
  if (!copied) ++failures;
  // The program's own counts: installed and running after the install, the
  // removal's result, installed after it.
  std::string installed = MainJobCount("Installed"), running = MainJobCount("Running"),
              removed = MainJobCount("Removed"), after = MainJobCount("Installed after removal");
  std::printf("drawaddins: the program counted installed %s, running %s; removal gave %s; installed after it %s\n",
              installed.c_str(), running.c_str(), removed.c_str(), after.c_str());
  if (installed != "1" || running != "1" || removed != "0" || after != "0") ++failures;
  if (g_pictures != 4) ++failures;
  for (const std::string& failure : VokaAgentFailureLog()) {
    std::printf("drawaddins: %s\n", failure.c_str());
    ++failures;
  }
  return code != 0 || failures != 0 ? 1 : 0;
}
