// trovaldesk: a desktop for troval32, as the suite's main job runs it. It
// gives a copy of troval32 a program folder with two program definitions
// ("SMILES PAD" wants SMILES, ">TGF" a TGF text), starts it, and then does
// what a chemist at such a desktop does: copies a molfile in a drawing
// program's window, brings the SMILES pad to the front, then the TGF
// viewer, then the pad again. After each step it prints what the clipboard
// holds, as the program in front would paste it.
// Usage: trovaldesk TROVAL32 FOLDER MOLFILE
// Exit status 0 when each program in front found its format on the
// clipboard, 1 otherwise, 2 on a usage or start-up failure.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/formats/format_table.h"
#include "converter/troval32/program_defs.h"
#include "platform/platform.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Lets the desktop's windows answer troval32 (their titles, the clipboard
// owner) while it waits `ms`.
void Pump(int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    poll(nullptr, 0, 10);
  }
}

std::string ClipboardText(HWND owner) {
  std::string text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      text.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

bool PutText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  bool ok = SetClipboardData(CF_TEXT, h) != 0;
  CloseClipboard();
  return ok;
}

bool WriteDefinitions(const std::string& path) {
  ProgramDef smiles, tgf;
  smiles.format = FY_SMI;
  smiles.kind = kQzKindClipboard;
  std::snprintf(smiles.title, sizeof smiles.title, "SMILES PAD");
  tgf.format = FY_TGF;
  tgf.kind = kQzKindClipboard;
  std::snprintf(tgf.title, sizeof tgf.title, ">TGF");
  std::ofstream out(path, std::ios::binary);
  uint8_t record[kQzRecordSize];
  for (const ProgramDef* d : {&smiles, &tgf}) {
    QzRecordToBytes(*d, record);
    out.write(reinterpret_cast<const char*>(record), sizeof record);
  }
  std::memset(record, 0, sizeof record);
  out.write(reinterpret_cast<const char*>(record), sizeof record);
  return static_cast<bool>(out);
}


// Brings `front` forward, has troval32 look at once, and waits up to
// fifteen seconds for the text `front` pastes to satisfy `done`, looking
// now and then as a user would (a program that holds the clipboard open
// all the time keeps troval32 from it). The programs of this desktop are
// windows of one process, the one that copied: what troval32 puts in the
// place of the copied text must reach it too.
template <typename F>
std::string FrontAndWait(HWND front, HWND troval, F done) {
  SetForegroundWindow(front);
  if (troval) PostMessageA(troval, WM_USER, 0, 0);
  std::string text;
  for (int waited = 0; waited <= 15000; waited += 500) {
    Pump(500);
    // A window manager may have given the focus elsewhere (a window mapped
    // under the pointer): the user brings the program forward again.
    if (HWND other = GetForegroundWindow(); other != front) {
      char title[64] = {};
      if (other) GetWindowTextA(other, title, sizeof title);
      std::fprintf(stderr, "trovaldesk: \"%s\" was in front; brought forward again\n", title);
      SetForegroundWindow(front);
      if (troval) PostMessageA(troval, WM_USER, 0, 0);
    }
    text = ClipboardText(front);
    if (done(text)) break;
  }
  return text;
}

// The step and the first lines of the text pasted.
void Show(const char* step, const std::string& text) {
  std::printf("%s\n", step);
  size_t at = 0;
  for (int line = 0; line < 4 && at < text.size() && text[at]; ++line) {
    size_t end = text.find('\n', at);
    std::string shown = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == '\0')) shown.pop_back();
    std::printf("    %s\n", shown.c_str());
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (text.empty()) std::printf("    (no text)\n");
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: trovaldesk TROVAL32 FOLDER MOLFILE\n");
    return 2;
  }
  const std::string folder = argv[2];
  std::ifstream in(argv[3], std::ios::binary);
  const std::string molfile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  fs::create_directories(folder + "/prog", ec);
  const std::string program = folder + "/prog/troval32";
  fs::copy_file(argv[1], program, fs::copy_options::overwrite_existing, ec);
  if (ec || molfile.empty() || !WriteDefinitions(folder + "/prog/chemapps.fmt")) {
    std::fprintf(stderr, "trovaldesk: cannot set up %s/prog with troval32 and its definitions\n", folder.c_str());
    return 2;
  }

  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "DeskProgram";
  RegisterClassA(&wc);
  HWND editor = CreateWindowExA(0, "DeskProgram", "Sketch Editor - aspirin", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                0, 0, 0, nullptr);
  HWND pad = CreateWindowExA(0, "DeskProgram", "SMILES Pad", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
  HWND viewer =
      CreateWindowExA(0, "DeskProgram", "Structure TGF Viewer", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
  // The programs' windows stand on the desktop side by side.
  MoveWindow(editor, 20, 40, 300, 200, FALSE);
  MoveWindow(pad, 340, 40, 300, 200, FALSE);
  MoveWindow(viewer, 660, 40, 300, 200, FALSE);
  for (HWND w : {editor, pad, viewer}) ShowWindow(w, SW_SHOW);
  SetForegroundWindow(editor);

  // troval32 starts as a user starts it: without a display its polling
  // timer keeps it waiting for the other programs of the desktop.
  unsetenv("VOKA_IDLE_WAIT_MS");
  pid_t pid = 0;
  char* child_argv[] = {const_cast<char*>(program.c_str()), nullptr};
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, child_argv, environ) != 0) {
    std::fprintf(stderr, "trovaldesk: cannot start %s\n", program.c_str());
    return 2;
  }
  HWND troval = 0;
  for (int waited = 0; waited <= 10000 && !troval; waited += 50) {
    troval = FindWindowA("QZMain", nullptr);
    if (!troval) Pump(50);
  }
  std::printf("--- troval32 watches the desktop (%s)\n", troval ? "its window found" : "its window not found");

  int status = troval ? 0 : 1;
  // The chemist copies the drawing: a molfile's text on the clipboard,
  // owned by the editor in front.
  if (!PutText(editor, molfile)) status = 1;
  Pump(1500);  // troval32 sees the new clipboard content and marks it
  const std::string smiles =
      FrontAndWait(pad, troval, [&](const std::string& t) { return !t.empty() && t != molfile; });
  Show("SMILES Pad in front, its paste:", smiles);
  if (smiles == molfile || smiles.empty() || smiles.find('\n') != std::string::npos) status = 1;

  const std::string tgf =
      FrontAndWait(viewer, troval, [&](const std::string& t) { return t.rfind("$", 0) == 0; });
  Show("Structure TGF Viewer in front, its paste:", tgf);
  if (tgf.rfind("$Version", 0) != 0) status = 1;

  // Back to the pad: the SMILES converted before, from the cache.
  const std::string again = FrontAndWait(pad, troval, [&](const std::string& t) { return t == smiles; });
  Show("SMILES Pad in front again, its paste:", again);
  if (again != smiles) status = 1;

  kill(pid, SIGTERM);
  int child = 0;
  waitpid(pid, &child, 0);
  DestroyWindow(editor);
  DestroyWindow(pad);
  DestroyWindow(viewer);
  std::printf("--- troval32 %s\n", status == 0 ? "converted the clipboard for each program in front"
                                                : "did not convert the clipboard for each program in front");
  return status;
}
