// Bringing the framework up: command line, hand-over to a running
// instance, window classes, the frame and its MDI client, the core
// services in their fixed order, the splash window and the test agent.
#include "core/framework/startup.h"
#include "core/framework/window_utils.h"

#include "core/clipboard/data_formats.h"
#include "core/controls/button_lists.h"
#include "core/dde/dde_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_chooser.h"
#include "core/framework/ctl3d_link.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/test_agent_link.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "core/locale/country.h"
#include "core/locale/locale_settings.h"
#include "core/shell/shell_services.h"
#include "core/service_calls/dialogs_menus_controls.h"
#include "core/service_calls/fonts_and_bitmaps.h"
#include "core/service_calls/styled_text.h"
#include "platform/files.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

// Takes a program from its command line to a shown frame with its services running, or ends early
// when a running instance takes the file or only a registration is asked for. Names, icon and menu
// are loaded first, then classes are registered, then the frame is made, because each step uses
// the one before. What the steps learn is kept in the process-wide records behind qelStartup() and
// qelFramework(). A library start takes a shorter path with an unshown frame and no MDI client.
constexpr int kMdiClientId = 0xCAC;
// The MDI client numbers its children upward from here: the first gets 0xFF04, the second 0xFF05.
// Command ids of the frame must stay clear of that range.
constexpr UINT kFirstChildId = 0xFF04;

// Ignores case and finds the word anywhere in the text; a null text contains nothing.
bool Contains(const char* text, const char* word) {
  return text != nullptr && strcasestr(text, word) != nullptr;
}

// A command line that is one quoted path loses both quotes.
void StripQuotes(char* command_line) {
  if (command_line == nullptr) return;
  size_t n = std::strlen(command_line);
  // A lone quote is both first and last character, so the length test must come first; n - 2 would
  // wrap around for it.
  if (n < 2 || command_line[0] != '"' || command_line[n - 1] != '"') return;
  // The ranges overlap, hence memmove. For "abc" in quotes n is 5: three characters move down and
  // the NUL goes to index 3.
  std::memmove(command_line, command_line + 1, n - 2);
  command_line[n - 2] = '\0';
}

void LoadAppName(char* buffer, int32_t size) { QELLoadString(1, buffer, size); }

// The start routine is found by its ordinal, 75, not by name. The library is optional: without it,
// or without that entry, start-up goes on. It is not freed here, so it stays loaded after the
// call.
void CallControlLibraryStart() {
  HMODULE library = LoadLibraryA("qelctl32");
  if (library == 0) return;
  FARPROC start = GetProcAddress(library, MAKEINTRESOURCE(75));
  if (start != nullptr) start();
}

bool CreateFrameAndClient(HINSTANCE instance, const char* cls, const char* title, bool client,
                          HMENU menu) {
  QELFrameworkState& st = qelFramework();
  HWND frame = CreateWindowExA(0, cls, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                               menu, instance, nullptr);
  if (frame == 0) return false;
  st.frame = frame;
  if (client) {
    RECT area{};
    GetClientRect(frame, &area);
    CLIENTCREATESTRUCT ccs{};
    // The MDI client adds the titles of its children to this submenu; without a frame menu there
    // is no such list.
    ccs.hWindowMenu = menu != 0 ? GetSubMenu(menu, qelGetWindowMenuPosition()) : 0;
    ccs.idFirstChild = kFirstChildId;
    st.mdi_client = CreateWindowExA(
        0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
        area.right - area.left, area.bottom - area.top, frame, static_cast<HMENU>(kMdiClientId),
        instance, &ccs);
  }
  QELWindowRecord* master = QELMasterWindow();
  master->window = frame;
  // Overwrites any earlier callback, so QELSetMenuMessageProc has an effect only when called after
  // the frame was made.
  master->callback = QELDefaultWindowProc;
  master->index = 0;
  return true;
}

// Reads su.embedded, which must be set before the call. An automation start wins over an embedded
// one and ignores the show value, as the embedded one does. The client was created without
// WS_VISIBLE and so is shown in each case.
void ShowFrame(const char* command_line, int show) {
  QELFrameworkState& st = qelFramework();
  QELStartupState& su = qelStartup();
  if (Contains(command_line, "/automation")) {
    ShowWindow(st.frame, SW_SHOWMINNOACTIVE);
    ShowWindow(st.mdi_client, SW_SHOW);
    SetWindowPos(st.frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else if (su.embedded) {
    ShowWindow(st.frame, SW_HIDE);
    ShowWindow(st.mdi_client, SW_SHOW);
  } else {
    ShowWindow(st.frame, show);
    ShowWindow(st.mdi_client, SW_SHOW);
  }
}

void StartServices(const char* command_line) {
  QELBuildFontList();
  QELLoadFontDlgBitmaps();
  // Modules loaded into the program (the add-ins) choose fonts with it.
  VokaSetFontChooser(QELChooseFont);
  QELInitDateStrings();
  QELReadTimeFormat();
  QELParseStartFiles(command_line);
  QELInitDirectories();
  QELInitDataFormats();
  QELDDEInitialize();
  QELPushWindow(QELMasterWindow());
  QELPopWindow();
  QELInitMenuTable();
  // Needs the frame, whose handle is passed on, so the services cannot start before
  // CreateFrameAndClient.
  if (QELInitCountry() == 1) QELEditTextInitIME(qelFramework().frame);
}

}  // namespace

// The static has no initialiser and starts out all zero, so the name is empty and the handles are
// 0 until start-up fills them.
QELStartupState& qelStartup() {
  static QELStartupState state;
  return state;
}

// Uses the icon and name in the start-up state, which must be loaded before. It stops at the first
// class that fails; the classes registered until then stay registered.
int qelRegisterFrameworkClasses(HINSTANCE instance, const char* frame_class) {
  QELStartupState& su = qelStartup();
  // A class takes a system colour as its index plus one, so that 0 can mean no brush.
  HBRUSH window_colour = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  struct ClassRow {
    const char* name;
    WNDPROC proc;
    UINT style;
    int extra;
    bool frame;
  };
  const ClassRow rows[] = {
      {frame_class, QELWMainProc, 0, 20, true},
      {"VLTR_ALIGNED", QELWPopProc, CS_DBLCLKS | CS_BYTEALIGNCLIENT, 24, false},
      {"VLTR_NON_ALIGNED", QELWPopProc, CS_DBLCLKS, 24, false},
      {"VLTR_CHILD", QELWChildProc, CS_DBLCLKS, 20, false},
      {"POPUP", QELPopupMenuProc, CS_DBLCLKS | CS_SAVEBITS, 24, false},
  };
  for (const ClassRow& row : rows) {
    WNDCLASSA wc{};
    wc.style = row.style;
    wc.lpfnWndProc = row.proc;
    wc.cbWndExtra = row.extra;
    wc.hInstance = instance;
    wc.hIcon = su.icon;
    // Without a class cursor the system does not reset the pointer on each move, which leaves
    // QELWPopProc free to set the current one.
    wc.hCursor = row.frame ? LoadCursorA(0, IDC_ARROW) : 0;
    wc.hbrBackground = window_colour;
    wc.lpszMenuName = row.frame && su.app_name[0] != '\0' ? su.app_name : nullptr;
    wc.lpszClassName = row.name;
    if (RegisterClassA(&wc) == 0) return 0;
  }
  return 1;
}

const char* QELGetAppName() { return qelStartup().app_name; }
HINSTANCE QELGetInstance() { return qelStartup().instance; }
void QELSetInstance(HINSTANCE instance) { qelStartup().instance = instance; }

void QELSetMenuMessageProc(QELEventProc callback) { QELMasterWindow()->callback = callback; }

// Returns 1 when this start is to end and 0 when it is to go on. Only an existing file that is not
// a directory is handed over, so a line holding just a switch normally goes on to a full start.
int QELPassToRunningInstance(const char* command_line) {
  if (command_line == nullptr || command_line[0] == '\0') return 0;
  DWORD attributes = GetFileAttributes(command_line);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return 0;
  }
  char name[30] = {};
  if (QELLoadString(1, name, sizeof name) <= 0) return 0;
  if (!QELIsApplicationRunning(name)) return 0;
  if (std::strcmp(name, "VOKA/Base") != 0) return 0;
  // The running instance has its own working directory: a relative name
  // is handed over in full, or it would name another file there.
  std::string named = VokaTranslatePath(command_line);
  if (!named.empty() && named[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return 0;
    named = std::string(cwd) + "/" + named;
  }
  if (!qelWriteHandOverFile(named.c_str())) return 1;
  // The message carries no data: the name travels in the file, which must be written before the
  // running window hears of it.
  HWND running = QELGetRunningAppWindow();
  if (running != 0) SendMessageA(running, QELM_NEWINSTANCE, 0, 0);
  return 1;
}

// The quotes go first, since the hand-over test takes the whole line as a file name. With
// /regserver the result is that of RegisterAutomationServer, and no window is made.
int32_t QELInitialize(HINSTANCE instance, HINSTANCE previous, char* command_line, int show) {
  QELStartupState& su = qelStartup();
  StripQuotes(command_line);
  if (QELPassToRunningInstance(command_line)) return kQELInitHandedOver;
  su.instance = instance;
  if (Contains(command_line, "/regserver")) {
    char probe[64] = {};
    if (QELLoadString(2, probe, sizeof probe) <= 0) {
      qelShowMessageBox(0, "Unable to load application name", nullptr, 0);
      return kQELInitHandedOver;
    }
    // The registration name (string 2) chooses the class id and ProgID.
    return RegisterAutomationServer(probe, command_line);
  }
  // This one name serves as menu, icon and frame class name, as window title and as profile
  // section.
  LoadAppName(su.app_name, sizeof su.app_name);
  if (su.app_name[0] == '\0') return kQELInitNoAppName;
  su.dde_start = Contains(command_line, "/dde") ? 1 : 0;
  // No window of this start is linked to the database program yet.
  QELSetDDEWindowMade(0);
  su.frame_menu = LoadMenuA(instance, su.app_name);
  su.icon = LoadIconA(QELGetResourceModule(), su.app_name);
  qelLoadFrameworkCursors(instance);
  QELWaitCursor();
  // Win32 passes 0 for the previous instance, so each process registers its own classes.
  if (previous == 0) {
    if (!qelRegisterFrameworkClasses(instance, su.app_name)) return kQELInitClassFailed;
    if (!RegisterTextEditClass(instance) || !QELRegisterToggleButtonClass(instance) ||
        !QELRegisterPaletteButtonClass(instance) || !QELRegisterPaletteClasses(instance)) {
      return kQELInitClassFailed;
    }
  }
  qelCtl3dRegister(instance);
  QELDescribeButtonsToCheckers();
  CallControlLibraryStart();
  QELInitDeviceInfo(0);
  QELPopupInitDefs();
  CreateFrameAndClient(instance, su.app_name, su.app_name, true, su.frame_menu);
  su.embedded = Contains(command_line, "embedding") ? 1 : 0;
  su.embedded_child_made = 0;
  // The saved size replaces only a plain show request: SW_SHOWNORMAL (1) becomes SW_SHOWMAXIMIZED
  // (3), while a minimised or hidden start stays as asked.
  if (QELGetMaximizedSetting("ClientSize") &&
      (show == SW_SHOWNORMAL || show == SW_SHOW || show == SW_SHOWNOACTIVATE)) {
    show = SW_SHOWMAXIMIZED;
  }
  ShowFrame(command_line, show);
  qelInstallFPHandler();
  StartServices(command_line);
  if (!su.embedded && show != 0) {
    UpdateWindow(qelFramework().frame);
    UpdateWindow(qelFramework().mdi_client);
    QELShowSplash();
  }
  ResetEditTextMargins();
  QELReadNumberFormat();
  QELInitButtonColors();
  QELResetCursor();
  // The agent counts as active only when its module was loaded and the registration of its classes
  // also succeeded.
  if (qelLoadTestAgent()) qelSetTestAgentActive(RegisterTestAgentClasses() != 0 ? 1 : 0);
  if (QELGetMaximizedSetting("ChildSize")) qelFramework().next_child_maximize = WS_MAXIMIZE;
  return kQELInitOk;
}

// Returns 0 on success and 1 when the frame cannot be made. The class registration is not tested
// by itself; a missing class shows as a failed frame.
int32_t QELInitializeLibrary(HINSTANCE instance, const char* automation_text) {
  QELStartupState& su = qelStartup();
  su.instance = instance;
  LoadAppName(su.app_name, sizeof su.app_name);
  WNDCLASSA wc{};
  wc.lpfnWndProc = QELWMainProc;
  wc.cbWndExtra = 20;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "vokalib";
  RegisterClassA(&wc);
  QELInitDeviceInfo(0);
  if (!CreateFrameAndClient(instance, "vokalib", "vokalib", false, 0)) return 1;
  qelInstallFPHandler();
  QELBuildFontList();
  QELInitDateStrings();
  QELReadTimeFormat();
  QELInitDirectories();
  QELInitDataFormats();
  QELReadNumberFormat();
  InitAutomation(automation_text);
  QELInitCountry();
  return 0;
}

void QELShutdownLibrary() {
  // The frame goes first, while the services its window procedure may use still exist.
  HWND frame = qelFramework().frame;
  if (frame != 0) DestroyWindow(frame);
  QELShutdown(0, 0);
}

// A missing key reads as "Normal" and gives 0. The section is the program name, so the name must
// be loaded before.
int QELGetMaximizedSetting(const char* key) {
  char value[32] = {};
  GetProfileString(QELGetAppName(), key, "Normal", value, sizeof value);
  return strcasecmp(value, "Maximized") == 0 ? 1 : 0;
}

void QELWriteSizeSettings() {
  QELFrameworkState& st = qelFramework();
  const char* app = QELGetAppName();
  // Without an active child the saved child size stays as it was.
  if (st.active_child != 0) {
    WriteProfileString(app, "ChildSize", IsZoomed(st.active_child) ? "Maximized" : "Normal");
  }
  if (st.frame != 0) {
    WriteProfileString(app, "ClientSize", IsZoomed(st.frame) ? "Maximized" : "Normal");
  }
}
