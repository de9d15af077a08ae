// Program shell of fylgar32.
#include "converter/fylgar32/program_shell.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "converter/depiction/font_metrics.h"
#include "converter/formats/clipboard.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/fylgar32/batch_conversion.h"
#include "converter/fylgar32/command_line.h"
#include "converter/fylgar32/menu_marks.h"
#include "converter/fylgar32/dde_server.h"
#include "converter/fylgar32/format_definition.h"
#include "converter/fylgar32/status_window.h"
#include "converter/store/about_box.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/message_boxes.h"
#include "converter/store/messages.h"
#include "converter/store/program_dir.h"
#include "platform/display.h"

namespace {
// Runs fylgar32 from start to exit: one main window, the settings behind its menus, and
// conversions started from a menu item, the clipboard or the command line. FyWinMain sets
// everything up and then either converts a batch or shows the splash; both ways end in the same
// message loop, because a batch posts its quit message beforehand. Window messages pass through
// FyMainWndProc to FyMenuCommand, which stores choices in the configuration, and the option marks
// and format lines are read back from there. The handle below is shared by these functions and is
// 0 until the window exists and again after the loop.
HWND g_main = 0;

struct MenuFormat {
  int id;
  uint16_t code;
};
// Ids must stay unique, since the lookup returns the first match. The groups differ: FY_PDB and
// FY_XRA have input and define items but no output item, so 12114 finds nothing.
const MenuFormat kMenuFormats[] = {
    {11101, FY_MPG}, {11108, FY_SKC}, {11102, FY_MOL}, {11103, FY_HIN}, {11104, FY_SMI},
    {11105, FY_ROS}, {11110, FY_CDR}, {11111, FY_SCF}, {11107, FY_ALC}, {11120, FY_CHP},
    {11115, FY_SY2}, {11117, FY_SLN}, {11116, FY_STR}, {11106, FY_CDT}, {11112, FY_TPL},
    {11113, FY_PCM}, {11114, FY_PDB}, {11109, FY_TGF}, {11118, FY_XRA}, {11119, FY_SD},
    {12101, FY_MPG}, {12108, FY_SK2}, {12128, FY_SK1}, {12102, FY_MOL}, {12103, FY_HIN},
    {12104, FY_SMI}, {12105, FY_ROS}, {12110, FY_CDR}, {12111, FY_SCF}, {12107, FY_ALC},
    {12120, FY_CHP}, {12115, FY_SY2}, {12117, FY_SLN}, {12116, FY_STR}, {12106, FY_CDT},
    {12112, FY_TPL}, {12113, FY_PCM}, {12109, FY_TGF}, {12119, FY_SD},  {12121, FY_SMM},
    {12211, FY_WPG}, {12212, FY_EPS}, {12213, FY_HPG}, {12214, FY_CGM}, {12221, FY_WMFILE},
    {12222, FY_EPW}, {13101, FY_MPG}, {13108, FY_SK2}, {13128, FY_SK1}, {13102, FY_MOL},
    {13103, FY_HIN}, {13104, FY_SMI}, {13105, FY_ROS}, {13110, FY_CDR}, {13111, FY_SCF},
    {13107, FY_ALC}, {13120, FY_CHP}, {13115, FY_SY2}, {13117, FY_SLN}, {13116, FY_STR},
    {13106, FY_CDT}, {13112, FY_TPL}, {13113, FY_PCM}, {13114, FY_PDB}, {13109, FY_TGF},
    {13118, FY_XRA}, {13119, FY_SD},  {13121, FY_SMM}, {13211, FY_WPG}, {13212, FY_EPS},
    {13213, FY_HPG}, {13214, FY_CGM}, {13221, FY_WMFILE}, {13222, FY_EPW},
};

struct OptionItem {
  int id;
  const char* question;
  const char* key;
  bool exclusive;  // a Yes clears the other clean options
};
const OptionItem kOptions[] = {
    {kFyCmdOverwrite, "Overwrite existing files?", "OVERWRITE", false},
    {kFyCmdKeepH, "Keep explicit hydrogens?", "KEEPH", false},
    {kFyCmdExpandAliases, "Expand aliases to individual atoms?", "EXPALIAS", false},
    {kFyCmdClean3D, "Clean all 3D files to 2D?", "CLEAN3D2D", true},
    {kFyCmdCleanAll, "Always clean during conversion?", "CLEANALL", true},
    {kFyCmdCleanChain, "Always clean chain bonds?", "CLEANCHAIN", true},
};
// Holds the key of each exclusive row in kOptions. A new exclusive option has to be added here
// too, or a Yes to another clean option would leave it set.
const char* const kCleanKeys[] = {"CLEAN3D2D", "CLEANALL", "CLEANCHAIN"};

// A headless batch that did not convert everything says why on standard
// error, besides its exit status and the log.
void ReportBatchFailure() {
  const FyBatchSummary& s = FyLastBatch();
  // A problem that has a text replaces the counts altogether.
  if (!s.problem.empty()) {
    std::fprintf(stderr, "fylgar32: %s\n", s.problem.c_str());
    return;
  }
  // Failed records are the difference of the other two: 10 read and 8 written are reported as 2
  // failed.
  std::fprintf(stderr,
               "fylgar32: converted %d of %d files; records: %d read, %d written, %d failed "
               "(see fy.log)\n",
               s.converted, s.tried, s.records_read, s.records_written,
               s.records_read - s.records_written);
}

void ClipboardConversion() {
  // The transfer file and the output beside it live in a private folder.
  FyTransfer transfer;
  // The text is fetched only once the transfer is open, and the clipboard gets a result only when
  // the conversion succeeded.
  if (FyTransferOpen(&transfer) && FyClipTextToFile(transfer.file.c_str())) {
    FySetStatusFile("Clipboard");
    FySetStatusText("Processing...");
    FyRepaintStatus();
    std::string out;
    if (FyConvertOneFile(transfer.file.c_str(), &out)) FyFileToClipText(out.c_str());
  }
  // Closing comes after the output has been put on the clipboard, because that output lies in the
  // transfer's folder. It runs on the failure paths as well.
  FyTransferClose(&transfer);
  FySetStatusFile("Clipboard");
  FyRepaintStatus();
}
}  // namespace

// 0 means that no item has this id; FyMenuCommand relies on that to ignore numbers inside a format
// range that are not in the table.
uint16_t FyMenuFormat(int id) {
  for (const MenuFormat& m : kMenuFormats) {
    if (m.id == id) return m.code;
  }
  return 0;
}

void FyUpdateOptionMarks() {
  for (const OptionItem& o : kOptions) {
    // Only the lowest bit of the setting counts: 1 or 3 shows a mark, 0 or 2 does not.
    FyCheckMenuItem(g_main, o.id, FyConfigGetInt(o.key) & 1);
  }
  FyRedrawMenuBar(g_main);
}

std::vector<std::pair<int, std::string>> FyStatusLines() {
  std::vector<std::pair<int, std::string>> lines;
  char name[512];
  FyFormatName("INPUT", name, sizeof name);
  lines.push_back({1, std::string(" Input format: ") + name});
  FyFormatName("OUTPUT", name, sizeof name);
  lines.push_back({2, std::string("Output format: ") + name});
  int k = 4;
  if (FyStatusFile()[0]) lines.push_back({k++, std::string("   Converting: ") + FyStatusFile()});
  if (FyStatusText()[0]) lines.push_back({k, std::string("       Status: ") + FyStatusText()});
  return lines;
}

void FyShellRepaintStatus() {
  if (!g_main) return;
  // The status changes several times per record; painting each change
  // would cost more than the conversion. The window is brought up to date
  // at most twenty times a second, and the message loop paints the rest.
  static std::chrono::steady_clock::time_point last;
  // Invalidating on every call keeps a skipped change from being lost, as a later WM_PAINT still
  // draws it. The background need not be erased, since the painter fills the whole client area
  // itself.
  InvalidateRect(g_main, nullptr, FALSE);
  auto now = std::chrono::steady_clock::now();
  // After a paint at 0 ms, a call at 20 ms only invalidates, while one at 60 ms paints at once and
  // starts a new interval.
  if (now - last >= std::chrono::milliseconds(50)) {
    UpdateWindow(g_main);
    last = now;
  }
}

int FyDefineFormat(uint16_t code) {
  char ext[256], dir[4096];
  FyFormatExtension(code, ext, sizeof ext);
  FyFormatDestDir(code, dir, sizeof dir);
  std::string e = ext, d = dir;
  int result = FyFormatDefinitionDialog(g_main, &e, &d);
  // Any answer but IDOK leaves the stored extension and folder as they were.
  if (result != IDOK) return result;
  if (e.size() > 4) e.resize(4);
  // 4095 characters and the closing null just fill the 4096-byte buffer that the folder is read
  // into above.
  if (d.size() > 4095) d.resize(4095);
  // The dot is added after the cut, so "mol" becomes ".mol" and a four-letter extension typed
  // without a dot keeps all its letters.
  if (!e.empty() && e[0] != '.') e = "." + e;
  FySetFormatExtension(code, e.c_str());
  FySetFormatDestDir(code, d.empty() ? ";" : d.c_str());
  FyConfigSave();
  return result;
}

int FyMenuCommand(int id) {
  if (id == kFyCmdAbout) {
    FyAboutBox(g_main);
  } else if (id == kFyCmdConvert) {
    // Compared before the mask is asked for, so the user does not pick files for a run that cannot
    // start.
    if (FyConfigGetInt("INPUT") == FyConfigGetInt("OUTPUT")) {
      FyErrorBox("Input and output formats must be different");
    } else {
      std::string mask;
      int ok = FyAskFileMask(&mask);
      FyRepaintStatus();
      if (ok && !mask.empty()) FyConvertBatch(mask.c_str(), 0);
      FySetStatusFile("");
      FySetStatusText("");
      FyRepaintStatus();
    }
  } else if (id == kFyCmdClipboard) {
    ClipboardConversion();
  } else if (id == kFyCmdInputAuto) {
    FyConfigSetInt("INPUT", FY_AUTO);
    // A choice made in the menu outlives the run, as the settings file's
    // other values do.
    FyConfigSave();
  } else if (id >= 11000 && id < 12000 && FyMenuFormat(id)) {
    FyConfigSetInt("INPUT", FyMenuFormat(id));
    FyConfigSave();
  } else if (id >= 12000 && id < 13000 && FyMenuFormat(id)) {
    FyConfigSetInt("OUTPUT", FyMenuFormat(id));
    FyConfigSave();
  } else if (id >= 13000 && id < 14000 && FyMenuFormat(id)) {
    FyDefineFormat(FyMenuFormat(id));
  } else {
    // Ids that nothing above accepted end here; one that matches no option changes no setting.
    for (const OptionItem& o : kOptions) {
      if (o.id != id) continue;
      int yes = FyAsk("%s", o.question) ? 1 : 0;
      FyConfigSetInt(o.key, yes);
      // Yes to CLEANALL stores 1 there and 0 in CLEAN3D2D and CLEANCHAIN. A No clears only the
      // option asked about.
      if (yes && o.exclusive) {
        for (const char* k : kCleanKeys) {
          if (std::string(k) != o.key) FyConfigSetInt(k, 0);
        }
      }
      FyConfigSave();
      FyUpdateOptionMarks();
    }
  }
  FyRepaintStatus();
  return 1;
}

LRESULT CALLBACK FyMainWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wparam) == kFyCmdExit) {
        // The value posted here becomes the exit value of an interactive run, through the wParam
        // of the quit message.
        PostQuitMessage(1);
      } else {
        FyMenuCommand(LOWORD(wparam));
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      FyPaintStatusLines(hwnd, dc, FyStatusLines());
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The window is not destroyed here: the quit message ends the loop, and FyWinMain then cleans
    // up in its own order. Returning 1 also lets the session end.
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
      PostQuitMessage(1);
      return 1;
    case WM_LBUTTONDBLCLK:
      if (IsIconic(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
      return 0;
    case WM_TIMER:
      return FyDdeServer(hwnd, msg, wparam, lparam);
    default:
      if (msg == kFyDdeFirst) {
        FySetStatusText("Initiate");
        FyRepaintStatus();
        return FyDdeServer(hwnd, msg, wparam, lparam);
      }
      if (msg >= kFyDdeTerminate && msg <= kFyDdeLast) return FyDdeServer(hwnd, msg, wparam, lparam);
      return DefWindowProc(hwnd, msg, wparam, lparam);
  }
}

int FyWinMain(HINSTANCE instance, const std::vector<std::string>& words, int show) {
  HbClearAll();
  HMemInit();
  HmSetErrorHandler(FyErrorHandler);
  // Registered before the window exists; until then the callback finds g_main at 0 and returns.
  FySetRepaintStatus(FyShellRepaintStatus);
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = FyMainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "FY_Appl");
  wc.hCursor = LoadCursorA(instance, MAKEINTRESOURCE(10101));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = "fy_main";
  wc.lpszClassName = "FyMain";
  if (!RegisterClassA(&wc)) return 0;
  g_main = CreateWindowA("FyMain", "Fylgar 3.1", WS_OVERLAPPEDWINDOW, 0, 0, 480, 160, 0, 0,
                         instance, nullptr);
  FySetClipboardWindow(g_main);
  FySetBoxOwner(g_main);
  if (g_main) ShowWindow(g_main, show);

  // Where the user started the program: relative command-line paths mean
  // this folder, not the data folder of an earlier run.
  std::vector<char> caller(4096);
  // Has to be taken before the folder changes below, which would otherwise hide where the user
  // started.
  bool have_caller = getcwd(caller.data(), caller.size()) != nullptr;
  if (FyConfigOpen("FY.CFG") == 0) FyConfigSave();
  // A copied or moved program keeps its files (log, font metrics) beside
  // itself, not in the folder an old FY.CFG names.
  char path[4096] = {0};
  FyConfigGetString("PROGPATH", path, sizeof path);
  if (FyProgramDir() != path) FyConfigSetString("PROGPATH", FyProgramDir().c_str());
  // Read again after the possible correction, so that path holds the current program folder; the
  // drive test below falls back on it.
  if (FyConfigGetString("PROGPATH", path, sizeof path) && path[0]) {
    std::string p = path;
    FyChangeDirectory(&p);
  }
  std::string metrics = FyProgramDir() + "/fyfont1.mfm";
  if (!QvxLoadFontMetrics(metrics.c_str(), 1)) FyErrorBox("No font file (FYFONT1.MFM) found");
  char data[4096] = {0};
  if (FyConfigGetString("DATAPATH", data, sizeof data) && data[0]) {
    std::string d = data;
    // A data folder on a drive sorting before C, such as "a:\mol", is replaced by the program
    // folder; "C:\mol" is kept.
    if (d.size() >= 2 && d[1] == ':' && std::toupper(static_cast<unsigned char>(d[0])) < 'C') {
      d = path;
    }
    FyChangeDirectory(&d);
  }
  std::string mask;
  std::string problem;
  // Looks for a /F: word in either case before parsing, because the caller's folder must be
  // restored before FyParseCommandLine resolves relative paths. Without such a word the data
  // folder stays current.
  bool switches = std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return w.size() >= 3 && w[0] == '/' && (w[1] == 'F' || w[1] == 'f') && w[2] == ':';
  });
  if (switches && have_caller && chdir(caller.data()) != 0) {
    // The caller's folder is gone: paths stay relative to the data folder.
  }
  int parsed = FyParseCommandLine(words, &mask, &problem);
  // A switch the program does not know ends the run before anything else.
  bool batch = parsed != 0;
  int exit_value = 1;
  if (parsed < 0) {
    std::fprintf(stderr, "fylgar32: %s\n", problem.c_str());
    // Quitting through the queue instead of returning lets the loop end at once and the clean-up
    // after it still run.
    PostQuitMessage(exit_value);
  } else if (!batch && switches && !VokaDisplayIsX11()) {
    // /F: named only folders: on a screen the window would open there, but
    // a run without one would end having done nothing and said nothing.
    std::string folder;
    // The last /F: word wins; dropping its first three characters turns "/F:/data" into "/data".
    for (const std::string& w : words) {
      if (w.size() >= 3 && w[0] == '/' && (w[1] == 'F' || w[1] == 'f') && w[2] == ':') folder = w.substr(3);
    }
    std::fprintf(stderr,
                 "fylgar32: %s is a folder, not files: nothing converted. Give a file mask, "
                 "for example /F:%s/*.mol.\n",
                 folder.c_str(), folder.c_str());
    // batch is false in this branch, so the exit value reaches the caller only through this
    // message.
    PostQuitMessage(exit_value);
  } else if (batch && !problem.empty()) {
    std::fprintf(stderr, "fylgar32: %s Nothing converted.\n", problem.c_str());
    PostQuitMessage(exit_value);
  } else if (batch) {
    FyConvertBatch(mask.c_str(), 1);
    exit_value = FyBatchSucceeded() ? 0 : 1;
    if (exit_value) ReportBatchFailure();
    PostQuitMessage(exit_value);
  } else if (g_main && !IsIconic(g_main)) {
    FyShowSplash(g_main, 3000);
  }
  // Done only now, when the settings have been loaded and the window, if there is one, exists.
  FyUpdateOptionMarks();
  MSG m;
  // Stops on 0, the quit message, and also on a negative error result, which would otherwise loop
  // forever.
  while (GetMessage(&m, 0, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  QvxUnloadFontMetrics();
  // The message boxes let go of the window before it is destroyed, so none is left with a dead
  // owner.
  FySetBoxOwner(0);
  if (g_main) DestroyWindow(g_main);
  g_main = 0;
  return batch ? exit_value : static_cast<int>(m.wParam);
}
