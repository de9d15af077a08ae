// The DDE server. Messages come only from the user's own processes (the
// platform's process link checks every peer), commands name files that
// are opened directly, never through a shell, and the report of an
// EXECUTE goes only to the windows of the process that sent it. Transfer
// files live in a private folder of their own.
#include "converter/fylgar32/dde_server.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "converter/depiction/depiction.h"
#include "converter/depiction/wmf_driver.h"
#include "converter/formats/clipboard.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/fylgar32/batch_conversion.h"
#include "converter/store/config.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"
#include "platform/atomic_file.h"

namespace {

// The one state of the server, shared by all the handlers. There is room for one partner, one
// poked text and one report at a time.
struct Server {
  HWND main = 0;
  HWND partner = 0;
  // Conversations opened and not yet ended.
  int count = 0;
  // Kept apart from poked, because a poke with nothing after its header is still a poke.
  bool has_poked = false;
  std::string poked;
  // Set by the exit command; the program quits later, when the conversation is terminated.
  bool exit = false;
  // 0 no report, 1 success or failure, 2 report text, 3 text written to report_file.
  int report_mode = 0;
  // True while the report waits for a window to accept it. OnAck uses it to tell the first ACK
  // from the second.
  bool report_pending = false;
  // Owned by the server until it is freed after the peer's second ACK, or at once when posting it
  // fails.
  HGLOBAL report_block = 0;
  std::string report_file;
  int saved_keeph = 0, saved_overwrite = 0;
  DWORD executing_process = 0;
};
Server g;

constexpr size_t kMaxName = 19;
constexpr size_t kMaxArgument = 79;
// A longer converted output is refused as a whole, not cut.
constexpr long kMaxAnswer = 32000;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string AtomText(ATOM atom) {
  // The zeroed buffer makes a missing atom or a failed lookup come out as an empty string.
  char buf[256] = {};
  if (atom) GlobalGetAtomNameA(atom, buf, sizeof buf);
  return buf;
}

// Paths keep their case and their length.
bool IsPathCommand(const std::string& name) {
  return name == "file" || name == "outname" || name == "vokafile";
}

// A null line is left as it is, while an empty string is passed on as the new text.
void Status(const char* line1, const char* line2) {
  if (line1) FySetStatusFile(line1);
  if (line2) FySetStatusText(line2);
  FyRepaintStatus();
}

// An optional sign and digits; false when the text does not start so.
bool Number(const std::string& s, int* out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  // Once v has nine digits further ones are skipped, so the value fits an int: "1234567890" gives
  // 123456789. Text after the digits is ignored, as in "90deg", and without a digit *out keeps its
  // value.
  long v = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
    if (v < 100000000) v = v * 10 + (s[i] - '0');
  *out = static_cast<int>(negative ? -v : v);
  return true;
}

// Leaves head zero bytes for a DDE header and one zero byte at the end: 100 bytes with a head of 4
// ask for 105. The caller owns the block.
HGLOBAL SharedBlock(const void* data, size_t size, size_t head = 0) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, head + size + 1);
  if (!h) return 0;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  if (size) std::memcpy(p + head, data, size);
  GlobalUnlock(h);
  return h;
}

std::string BlockBytes(HGLOBAL h) {
  // GlobalSize may be larger than the size once asked for, so the result can carry extra bytes at
  // its end.
  SIZE_T n = h ? GlobalSize(h) : 0;
  const char* p = n ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  std::string s = p ? std::string(p, n) : std::string();
  if (p) GlobalUnlock(h);
  return s;
}

bool ReadBytes(const std::string& path, long limit, std::string* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  char buf[4096];
  size_t n;
  // Reading stops once the limit is passed, so a huge file is not loaded whole. With 32000 that is
  // after eight chunks, 32768 bytes, and the result is then false.
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && static_cast<long>(out->size()) <= limit)
    out->append(buf, n);
  std::fclose(f);
  return static_cast<long>(out->size()) <= limit;
}

// Converts the clipboard, or the named file if there is one, and puts the result on the clipboard.
// The formats come from INPUT and OUTPUT, and KEEPCLIP decides whether existing text stays.
void ClipboardConversion(std::string* file) {
  FyTransfer transfer;
  uint16_t in = static_cast<uint16_t>(FyConfigGetInt("INPUT"));
  uint16_t out = static_cast<uint16_t>(FyConfigGetInt("OUTPUT"));
  if (in == FY_AUTO) {
    in = FyClipHas();
    // FyConvertOneFile is given no format, so the one found goes into INPUT. FyDdeExecute puts the
    // former value back afterwards.
    if (in) FyConfigSetInt("INPUT", in);
  }
  if (in == 0 || in == out) return;
  std::string source;
  // A named file takes the place of the clipboard as source, and no transfer file is opened for
  // it.
  if (!file->empty()) {
    source = *file;
    file->clear();
  } else {
    if (!FyTransferOpen(&transfer)) return;
    if (!FyClipToFile(in, transfer.file.c_str())) {
      FyTransferClose(&transfer);
      return;
    }
    source = transfer.file;
  }
  Status("Clipboard", "Processing...");
  bool keep = FyConfigGetInt("KEEPCLIP") & 1;
  if (out == FY_WMF) FySetFreeSlot(0);
  std::string output;
  if (FyConvertOneFile(source.c_str(), &output)) {
    if (out == FY_WMF) {
      HGLOBAL picture = HwmfTakePicture();
      if (OpenClipboard(FyClipboardWindow())) {
        HGLOBAL text = 0;
        if (keep) {
          // The text must be copied before EmptyClipboard, which frees the handles the clipboard
          // owns.
          if (HANDLE t = GetClipboardData(CF_TEXT)) text = FyCopyGlobal(t);
        }
        EmptyClipboard();
        // The clipboard owns a handle once SetClipboardData accepts it; a refused one is still
        // ours to free.
        if (text && !SetClipboardData(CF_TEXT, text)) GlobalFree(text);
        if (picture && !SetClipboardData(CF_METAFILEPICT, picture)) {
          // The block holds just the handle of the metafile, so freeing the block alone would leak
          // the metafile.
          auto* mp = static_cast<METAFILEPICT*>(GlobalLock(picture));
          DeleteMetaFile(mp->hMF);
          GlobalUnlock(picture);
          GlobalFree(picture);
        }
        CloseClipboard();
      } else if (picture) {
        auto* mp = static_cast<METAFILEPICT*>(GlobalLock(picture));
        DeleteMetaFile(mp->hMF);
        GlobalUnlock(picture);
        GlobalFree(picture);
      }
      if (HGLOBAL block = FyNuvGraphBlock(1)) {
        FyClipEmbed(block);
        GlobalFree(block);
      }
      // This comes after FyNuvGraphBlock has been called, and the free slot, set to 0 before the
      // conversion, then goes back to 1.
      QvxMemFree(1);
      FySetFreeSlot(1);
    } else {
      FyFileToClip(output.c_str(), out, keep ? 0 : 1);
    }
    std::remove(output.c_str());
  }
  FyResetConversionSwitches();
  FyTransferClose(&transfer);
  Status("Clipboard", nullptr);
}

void OnInitiate(HWND sender, LPARAM lp) {
  std::string app = Lower(AtomText(LOWORD(lp)));
  std::string topic = Lower(AtomText(HIWORD(lp)));
  // Prefixes are enough, so "Fylgar32" is accepted too. A null application or topic atom, which
  // asks any server to answer, gets no reply here.
  if (app.empty() || !StartsWith(app, "fylgar") || !StartsWith(topic, "system")) return;
  Status(nullptr, "DDE Initiated");
  g.partner = sender;
  ATOM a = GlobalAddAtomA("Fylgar"), t = GlobalAddAtomA("System");
  ++g.count;
  // DDE wants the ACK to an INITIATE sent, not posted, so that the client has it before its own
  // SendMessage returns.
  SendMessageA(g.partner, WM_DDE_ACK, g.main, MAKELPARAM(a, t));
}

void OnTerminate(HWND sender) {
  if (g.count != 0) PostMessageA(g.partner ? g.partner : sender, WM_DDE_TERMINATE, g.main, 0);
  if (g.count > 0) --g.count;
  g.partner = 0;
  FyStatusLine2("DDE Terminated (%d)", g.count);
  FyRepaintStatus();
  // The exit command takes effect here, so the peer's conversation ends properly first. A report
  // still pending holds it back.
  if (g.exit && !g.report_pending) PostQuitMessage(1);
}

void FreeReport() {
  if (g.report_block) GlobalFree(g.report_block);
  // Clearing the handle makes a second call harmless.
  g.report_block = 0;
}

// A report brings two ACKs. The first accepts the conversation that FyDdeReport offered and is
// answered with the text as an EXECUTE; the second confirms that EXECUTE, so the block is freed
// and the conversation closed.
void OnAck(HWND sender) {
  if (g.report_pending) {
    // Cleared before anything else, which also stops the loop in FyDdeReport from offering the
    // report to further windows.
    g.report_pending = false;
    if (!PostMessageA(sender, WM_DDE_EXECUTE, g.main, static_cast<LPARAM>(g.report_block))) FreeReport();
    return;
  }
  FreeReport();
  PostMessageA(sender, WM_DDE_TERMINATE, g.main, 0);
}

void OnPoke(HWND sender, LPARAM lp) {
  UINT_PTR data = 0, item = 0;
  UnpackDDElParam(WM_DDE_POKE, lp, &data, &item);
  auto block = static_cast<HGLOBAL>(data);
  std::string bytes = BlockBytes(block);
  // A poke block starts with two bytes of flags and two of format, so a block of 104 bytes holds
  // 100 of data.
  g.poked = bytes.size() > 4 ? bytes.substr(4) : std::string();
  g.has_poked = !bytes.empty();
  uint16_t flags = bytes.size() >= 2 ? voka::GetLE16(bytes.data()) : 0;
  // The flag hands the block to the receiver; without it the sender still owns the memory. The
  // bytes have been copied by now.
  if (flags & DDE_FRELEASE) GlobalFree(block);
  PostMessageA(sender, WM_DDE_ACK, g.main, PackDDElParam(WM_DDE_ACK, DDE_FACK, item));
}

void OnRequest(HWND sender, LPARAM lp) {
  UINT format = LOWORD(lp);
  ATOM item = HIWORD(lp);
  bool answered = false;
  FyTransfer transfer;
  // The poked text stays in place, so a second REQUEST converts it again, with the formats set at
  // that time.
  if (g.has_poked && FyTransferOpen(&transfer) &&
      FyWriteFileFromMemory(transfer.file.c_str(), g.poked.data(), static_cast<uint32_t>(g.poked.size()))) {
    Status("DDE Request", "Processing...");
    std::string output, answer;
    if (FyConvertOneFile(transfer.file.c_str(), &output) && ReadBytes(output, kMaxAnswer, &answer)) {
      // The output goes as it is, with a zero byte after it.
      HGLOBAL block = SharedBlock(answer.data(), answer.size(), 4);
      if (block) {
        auto* p = static_cast<uint8_t*>(GlobalLock(block));
        // The response flag marks the data as the answer to a REQUEST, and the release flag tells
        // the receiver to free the block.
        voka::PutLE16(p, DDE_FRESPONSE | DDE_FRELEASE);
        voka::PutLE16(p + 2, static_cast<uint16_t>(format));
        GlobalUnlock(block);
        answered = PostMessageA(sender, WM_DDE_DATA, g.main, PackDDElParam(WM_DDE_DATA, block, item));
        // After a successful post the block belongs to the receiver, so it is freed here only when
        // the post failed.
        if (!answered) GlobalFree(block);
      }
    }
    if (!output.empty()) std::remove(output.c_str());
  }
  FyTransferClose(&transfer);
  // A request that cannot be answered is told so.
  if (!answered) PostMessageA(sender, WM_DDE_ACK, g.main, PackDDElParam(WM_DDE_ACK, 0, item));
  Status("", nullptr);
}

void OnExecute(HWND sender, LPARAM lp) {
  auto block = static_cast<HGLOBAL>(lp);
  std::string text = BlockBytes(block);
  // Cuts at the first zero byte, since the block may be larger than its string.
  text.resize(strnlen(text.c_str(), text.size()));
  std::vector<FyDdeCommand> list;
  int n = FyDdeParseCommands(text.c_str(), &list);
  // Acknowledged before the commands run, so the sender need not wait for a long conversion. It
  // gets its own handle back and may free it, as the text is already copied.
  PostMessageA(sender, WM_DDE_ACK, g.main, PackDDElParam(WM_DDE_ACK, DDE_FACK, static_cast<UINT_PTR>(lp)));
  if (n > 0) {
    DWORD pid = 0;
    GetWindowThreadProcessId(sender, &pid);
    // FyDdeReport looks for windows in this process, so it must be set before the commands run.
    g.executing_process = pid;
    FyDdeExecute(list);
  }
}

}  // namespace

LRESULT FyDdeServer(HWND main, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The handlers send and post in the name of this window, so it is noted before any of them runs.
  g.main = main;
  HWND sender = static_cast<HWND>(wparam);
  switch (msg) {
    // Timer messages count as handled, but nothing is done for them.
    case WM_TIMER: return 1;
    case WM_DDE_INITIATE: OnInitiate(sender, lparam); return 1;
    case WM_DDE_TERMINATE: OnTerminate(sender); return 1;
    case WM_DDE_ACK: OnAck(sender); return 1;
    case WM_DDE_POKE: OnPoke(sender, lparam); return 1;
    case WM_DDE_REQUEST: OnRequest(sender, lparam); return 1;
    case WM_DDE_EXECUTE: OnExecute(sender, lparam); return 1;
    default: return 0;
  }
}

// Reads the text one character at a time. [Via(File)][file("/tmp/a (1).mol")] gives via with File,
// and file with /tmp/a (1).mol. A command is stored at its closing bracket, so an unfinished last
// one is dropped.
int FyDdeParseCommands(const char* text, std::vector<FyDdeCommand>* list) {
  list->clear();
  enum { kOutside, kName, kArgument, kQuoted } state = kOutside;
  FyDdeCommand c;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    unsigned char ch = *p;
    switch (state) {
      case kOutside:
        if (ch == '[') {
          c = FyDdeCommand{};
          state = kName;
        }
        break;
      case kName:
        if (ch == ']') {
          // Lower-cased before the path test, so that "File" also keeps its full argument.
          c.name = Lower(c.name);
          if (!IsPathCommand(c.name) && c.argument.size() > kMaxArgument) c.argument.resize(kMaxArgument);
          if (static_cast<int>(list->size()) < kFyDdeMaxCommands) list->push_back(c);
          state = kOutside;
        } else if (ch == '(') {
          state = kArgument;
        } else if (ch > 32 && c.name.size() < kMaxName) {
          c.name.push_back(static_cast<char>(ch));
        }
        break;
      case kArgument:
        if (ch == '"') {
          // An opening quote throws away what came before it, such as blanks after the
          // parenthesis.
          c.argument.clear();
          state = kQuoted;
        } else if (ch == ')') {
          state = kName;
        } else if (ch >= 32) {
          c.argument.push_back(static_cast<char>(ch));
        }
        break;
      case kQuoted:
        // Inside quotes parentheses and brackets are plain characters, so a path may contain them.
        if (ch == '"') state = kArgument;
        else c.argument.push_back(static_cast<char>(ch));
        break;
    }
  }
  return static_cast<int>(list->size());
}

// 0 notes the hydrogen and overwrite options and any other value puts them back and saves the
// settings, so one EXECUTE does not change them for good. There is one set of saved values, so
// calls must not be nested.
int FyDdeKeepOptions(int restore) {
  if (!restore) {
    g.saved_keeph = FyConfigGetInt("KEEPH") & 1;
    g.saved_overwrite = FyConfigGetInt("OVERWRITE") & 1;
    return 1;
  }
  FyConfigSetInt("KEEPH", g.saved_keeph);
  FyConfigSetInt("OVERWRITE", g.saved_overwrite);
  FyConfigSave();
  return 1;
}

// Commands in the list mostly just set options; the conversion starts after the loop. So the file
// may come before the formats, and when a command is repeated the last one wins.
int FyDdeExecute(const std::vector<FyDdeCommand>& list) {
  g.exit = false;
  g.report_mode = 0;
  FyDdeKeepOptions(0);
  FyResetConversionSwitches();
  int saved_in = FyConfigGetInt("INPUT"), saved_out = FyConfigGetInt("OUTPUT");
  // The formats are read back from these two entries at the end, so nothing in between may change
  // them.
  FyConfigSetInt("SV_INPUT", saved_in);
  FyConfigSetInt("SV_OUTPUT", saved_out);
  enum { kNotGiven, kFiles, kClipboard } mode = kNotGiven;
  bool go = false;
  std::string file;
  int scale = 0, rotation = 0;
  bool scale_given = false;
  for (const FyDdeCommand& c : list) {
    const std::string& name = c.name;
    // Upper case lets the tests below look at one letter whatever case was sent; paths must stay
    // as written.
    std::string arg = IsPathCommand(name) ? c.argument : Upper(c.argument);
    char first = arg.empty() ? 0 : arg[0];
    if (name == "exit") {
      g.exit = true;
    } else if (name == "voka") {
      g.report_mode = 1;
    } else if (name == "vokarpt") {
      g.report_mode = 2;
    } else if (name == "vokafile") {
      g.report_mode = 3;
      g.report_file = arg;
    } else if (name == "temp") {
      FySetTempExtension(1);
    } else if (name == "input" || name == "output") {
      // An unknown key gives 0 and leaves the format as it was.
      if (uint16_t code = FyFormatFromKey(arg.c_str())) FyConfigSetInt(name == "input" ? "INPUT" : "OUTPUT", code);
    } else if (name == "outname") {
      FySetOutputName(1, arg.c_str());
    } else if (name == "via") {
      if (first == 'F' || first == 'D') mode = kFiles;
      // Both letters choose the clipboard; K also keeps the text already on it.
      if (first == 'C' || first == 'K') {
        mode = kClipboard;
        FyConfigSetInt("KEEPCLIP", first == 'K' ? 1 : 0);
      }
    } else if (name == "label") {
      QvxSetTitlePosition(static_cast<int16_t>(first == 'T' ? 1 : first == 'B' ? 2 : 0));
    } else if (StartsWith(name, "hyd")) {
      FyConfigSetInt("KEEPH", first == 'Y' ? 1 : 0);
    } else if (StartsWith(name, "over")) {
      FyConfigSetInt("OVERWRITE", first == 'Y' ? 1 : 0);
    } else if (name == "map") {
      if (first == 'A') HwmfSetMappingMode(8);
      if (first == 'I') HwmfSetMappingMode(7);
      // The scale is set again after the mapping mode, so scale before map ends with the same
      // calls as map before scale.
      if ((first == 'A' || first == 'I') && scale_given) HwmfSetScale(scale);
    } else if (name == "scale") {
      Number(arg, &scale);
      scale_given = true;
      HwmfSetScale(scale);
    } else if (StartsWith(name, "rot")) {
      Number(arg, &rotation);
      FySetRotation(rotation);
    } else if (name == "flip") {
      // Looks at two letters at most, so "HV" sets both mirrors.
      for (size_t i = 0; i < 2 && i < arg.size(); ++i) {
        if (arg[i] == 'H') FySetMirror(1);
        if (arg[i] == 'V') FySetMirror(2);
      }
    } else if (name == "clean") {
      // The letter sets one of the three options and clears the others; any letter but 3, A and C
      // clears them all.
      FyConfigSetInt("CLEAN3D2D", first == '3' ? 1 : 0);
      FyConfigSetInt("CLEANALL", first == 'A' ? 1 : 0);
      FyConfigSetInt("CLEANCHAIN", first == 'C' ? 1 : 0);
    } else if (name == "go") {
      go = true;
    } else if (name == "file") {
      file = arg;
    }
  }
  // A file is converted without a go command, but the clipboard needs both via and go.
  if (!file.empty() && mode != kClipboard) {
    FyConvertBatch(file.c_str(), 1, true);
    Status("", "");
  }
  if (mode == kClipboard && go) ClipboardConversion(&file);
  FyConfigSetInt("INPUT", FyConfigGetInt("SV_INPUT"));
  FyConfigSetInt("OUTPUT", FyConfigGetInt("SV_OUTPUT"));
  FyRepaintStatus();
  std::string text;
  int ok = FyConversionResult(&text);
  if (g.report_mode == 1 || g.report_mode == 2) {
    // A failed conversion is reported as kind 0 whether a plain result or the full report was
    // asked for.
    FyDdeReport(ok ? g.report_mode : 0, text.c_str());
  } else if (g.report_mode == 3) {
    // The peer waits for this file to appear and reads it at once: it must
    // never see the file before its text is there.
    voka::WriteFileAtomically(g.report_file, text);
  }
  // Comes after the conversion, which has to run with the options this EXECUTE asked for.
  FyDdeKeepOptions(1);
  return 1;
}

int FyDdeReport(int kind, const char* text) {
  std::string t = text ? text : "";
  // A block still held from an earlier report is freed before its handle is replaced.
  FreeReport();
  g.report_block = SharedBlock(t.data(), t.size());
  if (!g.report_block) return 0;
  // The topic name tells the drawing program the outcome before it has read the text.
  ATOM topic = GlobalAddAtomA(kind == 1 ? "NuvSuccess" : kind == 2 ? "NuvReport" : "NuvFail");
  ATOM app = GlobalAddAtomA("vokadraw");
  g.report_pending = true;
  HWND windows[64];
  // Without a known sender the count is 0 and the report is dropped below. At most 64 windows are
  // tried.
  int n = g.executing_process ? VokaProcessTopLevels(g.executing_process, windows, 64) : 0;
  // SendMessage returns after the window has handled the offer. A window that accepts sends its
  // ACK during the call, OnAck clears report_pending, and the loop ends.
  for (int i = 0; i < n && g.report_pending; ++i)
    SendMessageA(windows[i], WM_DDE_INITIATE, g.main, MAKELPARAM(app, topic));
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  if (g.report_pending) {
    // Nobody took the report: it is dropped.
    g.report_pending = false;
    FreeReport();
  }
  return 1;
}

int FyWriteFileFromMemory(const char* path, const void* data, uint32_t length) {
  FILE* f = path ? std::fopen(path, "wb") : nullptr;
  if (!f) return 0;
  bool ok = length == 0 || std::fwrite(data, 1, length, f) == length;
  // Buffered bytes may not reach the disk until the file is closed, so a failed close counts as a
  // failed write.
  if (std::fclose(f) != 0) ok = false;
  return ok ? 1 : 0;
}

void FyDdeResetServerForTest() {
  // Must come before the reset, which would lose the handle of a block still held.
  FreeReport();
  g = Server{};
}
