#include "draw/program_entry.h"

#include "core/dialogs/message_boxes.h"
#include "core/fonts/font_cache.h"
#include "core/framework/display_switches.h"
#include "core/framework/input_and_timers.h"
#include "core/dde/dde_engine.h"
#include "core/files/directories.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "core/shell/shell_services.h"
#include "core/shell/start_files.h"
#include "core/strings/string_search.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/frame_events.h"
#include "draw/missing_start_files.h"
#include "draw/read_failures.h"
#include "draw/pl_shell_table.h"
#include "draw/sequence_settings.h"
#include "pl/host/window_context.h"
#include "sketch/seams/pl_seam.h"
#include "pl/host/pl_shell_services.h"
#include "draw/ole_documents.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "draw/draw_modules.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "draw/sketch_window_events.h"
#include "draw/sketch_windows.h"
#include "draw/transfer_link.h"
#include "pl/automation/automation_server.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/host/ct_line_buffer.h"
#include "pl/host/host_groups.h"
#include "pl/host/triggers.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_tables.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/sketch_menus.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kServerClass = "VOKAServer";
constexpr const char* kServerDescription = "VOKA/Draw Sketch";
constexpr const char* kServerExtension = ".skc";
constexpr int32_t kPaletteButtons = 30;
constexpr int32_t kPaletteEntryBytes = 16;

QELGlobalHandle g_savedPalette = 0;

std::string ProgramPath() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(0, path, MAX_PATH);
  return path;
}

bool OpensInWindow(int32_t type) {
  return type == kFileTypeSketch || type == kFileTypeMolfile || type == kFileTypeRxnfile ||
         type == kFileTypeTgf;
}

// The window a start file's program works on: the active sketch window,
// else the one made last.
QELWindowRecord* ActiveOrFirstSketchWindow() {
  QELWindowRecord* active = QELGetActiveWindow();
  if (active != nullptr && active->callback == SketchWindowEventProc) return active;
  return DrawWindowState().firstWindow;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show) {
  int32_t at = QELNCindex(commandLine, "/regserver");
  if (at >= 0) {
    // The program's path is what comes before the switch (a copy: the
    // caller's line stays whole).
    std::string path(commandLine, static_cast<size_t>(at));
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (path.empty()) path = ProgramPath();
    return WriteOle1ServerKeys(path.c_str(), kServerClass, kServerDescription, kServerExtension);
  }
  if (StartDrawFramework(instance, previous, commandLine, show) != 0) return 0;
  int started = InitDrawApp(commandLine);
  // A start that never reached the main loop ends with 1.
  int32_t code = started ? QELMainLoop() : 1;
  ExitDrawApp();
  return QELShutdown(code, code);
}

int StartDrawFramework(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show) {
  // The core's automation server is present but dormant here: nothing
  // starts it, so the framework hears of no objects and no activity. Start
  // files and the test agent's classes are the core's own; the framework
  // reads the kind of a window's OLE 1 server document from the core's server.
  QELShellServices shell{};
  automation::FillAutomationShellServices(&shell);
  shell.ole1_document_state = Ole1ServerDocState;
  shell.parse_start_files = ParseDrawStartFiles;
  QELSetShellServices(&shell);
  return QELInitialize(instance, previous, commandLine, show);
}

int InitDrawApp(const char*) {
  QELWaitCursor();
  // The settings file read with the first window may turn either off.
  QELSetButtonVisibility(1);
  QELSetPrinterMetrics(1);
  std::string path = ProgramPath();
  WriteOle1ServerKeys(path.c_str(), kServerClass, kServerDescription, kServerExtension);
  SetOle1DocumentSource(DrawOle1DocumentName);
  QELRegisterOle1Server(kServerClass, DrawOle1DocCallback, 1);
  QELDDERegisterExecuteCallback(DrawDDEExecuteCallback);
  SketchWindowState& st = DrawWindowState();
  InitDrawSettingsOnce();
  InstallDrawSettingsProvider();
  InstallShellWindowOps();
  InstallSequenceFormatProvider();
  InstallPLShellServices();
  // The sequence types come before the first window reads the template
  // configuration, which holds the user's sequence choices.
  InitSequenceTypes();
  // The drawing program's intrinsic groups go in before the interpreter
  // starts; its line buffer serves the molfile intrinsics.
  pl::PLInstallHostIntrinsicGroups();
  pl::InitPLInterpreter();
  automation::InstallAutomationHostServices();
  InstallPLLineBuffer();
  pl::InstallPLDrawTarget();
  int modules = InitDrawModules();
  // From here on the program shows its own windows: the first sketch
  // window, the messages of its settings and start files, the dialogs of
  // start-up and command-line programs. The splash makes way for them
  // rather than stand beside or over them.
  QELCloseSplash();
  if (modules) {
    QELSetMenuMessageProc(DrawFrameEventProc);
    st.firstWindow = OpenSketchWindow(nullptr, nullptr);
  }
  QELResetCursor();
  return st.firstWindow != nullptr ? 1 : 0;
}

void OpenStartFiles() {
  if (g_savedPalette == 0) g_savedPalette = qelGlobalAlloc(kPaletteButtons * kPaletteEntryBytes);
  int32_t n = QELGetStartFileCount(nullptr);
  std::vector<std::string> paths;
  QELSTable list = QELGetStartFileRef(nullptr);
  SketchWindowState& st = DrawWindowState();
  int32_t windows = 1;
  int32_t files = 0;
  bool tooMany = false;
  for (int32_t k = 1; k <= n; ++k) {
    char name[257] = {};
    int32_t type = 0;
    QELGetStartFileInfo(list, k, name, &type);
    char dir[262] = {};
    QELGetDirStr(dir, kDocumentDirCode);
    paths.push_back(std::string(dir) + name);
    if (pl::FireStartFileTrigger(name, type) > 0) continue;
    if (OpensInWindow(type)) {
      ++files;
      if (windows >= kMaxStartFiles) {
        tooMany = true;
        continue;
      }
      if (files > 1) {
        if (QELWindowRecord* next = OpenSketchWindow(nullptr, nullptr)) {
          st.firstWindow = next;
          ++windows;
        }
      }
      if (st.firstWindow != nullptr) {
        // The file goes into the window made for it.
        bool pushed = PushSketchWindow(st.firstWindow) != 0;
        QELWindowRecord* shown = OpenFileInWindow(name, type);
        if (pushed) PopSketchWindow();
        if (shown != nullptr) {
          PushSketchWindow(shown);
          if (SketchWindowData* d = LockSketchWindowData()) {
            if (d->sketch != nullptr) DeselectAll(d->sketch);
            BeginSketchDrawing();
            FinishSketchEdit();
            EndSketchDrawing();
            UnlockSketchWindowData();
          }
          PopSketchWindow();
        }
      }
    } else if (type == kFileTypePL) {
      // Programs named on the command line run by design, on the window
      // the user sees, as one run from the PL menu does: what it asks of
      // the current window reaches that window.
      QELWindowRecord* current = ActiveOrFirstSketchWindow();
      bool pushed = current != nullptr && PushSketchWindow(current) != 0;
      pl::LoadPLProgram(name);
      if (pushed) PopSketchWindow();
    }
  }
  // No sketch window is current here: the messages belong to the window
  // shown, so that they stand in front of it.
  QELWindowRecord* shown = ActiveOrFirstSketchWindow();
  if (tooMany) QELErrorWindow(shown, kMsgTooManyStartFiles, nullptr, nullptr);
  if (n > 0) QELDisposStartFileRef(list);
  // A name that opened nothing is not passed over in silence.
  for (const std::string& word : FindMissingStartFiles(paths))
    ReportUnreadableFile(shown, word.c_str(), kFileTypeAll);
}

void HandleQuitNotification() {
  CloseChemInspector(GetInspectorState());
  if (g_savedPalette != 0) qelGlobalFree(g_savedPalette);
  g_savedPalette = 0;
  DisableSketchMenus();
  ShutdownDrawModules();
  QELOle1Shutdown();
}

void ExitDrawApp() {
  pl::ClosePLInterpreter();
  FreeUndoSnapshot();
  FreeSketchWindowStack();
  pl::PLSetShellServices(nullptr);
  SetPLDrawTargetOps(nullptr);
  FreeResidueTables();
  if (g_savedPalette != 0) qelGlobalFree(g_savedPalette);
  g_savedPalette = 0;
}
