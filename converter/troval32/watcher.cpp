// The watcher. New clipboard content is marked with the "FyPrivate" format
// and its text kept as first seen; each program in front gets a
// conversion of that text (or the text itself back), and a converted text
// is cached per definition so that switching back converts nothing.
// Transfer files live in a private folder of their own.
#include "converter/troval32/watcher.h"

#include <cctype>
#include <cstdio>

#include "converter/depiction/wmf_driver.h"
#include "converter/formats/clipboard.h"
#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/store/config.h"
#include "converter/store/mol_store.h"
#include "converter/troval32/program_defs.h"

namespace {
// Converts the clipboard's structure whenever another window comes to the front. QzWatchTick
// notices the change and calls QzConvertClipboard, which first takes in unmarked content, then
// picks a target format from the front window's title, and last offers the saved text, a cached
// text or a new conversion. All steps share the one Watch record: source is the format of the
// saved text, current the format last settled on, and kQzNoFormat as source stops conversion until
// fresh content arrives.
struct Watch {
  HWND main = 0;
  bool paused = false;
  HWND last_foreground = 0;
  uint16_t source = kQzNoFormat;
  uint16_t current = kQzNoFormat;
  HGLOBAL saved_text = 0;
  DWORD owner_thread = 0;
  ProgramDef* definition = nullptr;
};
Watch g;

void FreeSaved() {
  if (g.saved_text) GlobalFree(g.saved_text);
  g.saved_text = 0;
}

// Offers a copy of the block as the clipboard's text, without emptying.
void OfferText(HGLOBAL text) {
  if (!OpenClipboard(FyClipboardWindow())) return;
  HGLOBAL copy = text ? FyCopyGlobal(text) : 0;
  // The clipboard owns the block once it accepts it, so a copy is handed over and freed here only
  // when refused.
  if (!SetClipboardData(CF_TEXT, copy) && copy) GlobalFree(copy);
  CloseClipboard();
}

HGLOBAL CopyOfClipboardText() {
  HGLOBAL copy = 0;
  if (OpenClipboard(FyClipboardWindow())) {
    if (HANDLE t = GetClipboardData(CF_TEXT)) copy = FyCopyGlobal(t);
    CloseClipboard();
  }
  return copy;
}

void WriteClipFile(uint16_t format) {
  if (g.definition && g.definition->kind == kQzKindFile && g.definition->clip_file[0])
    FyClipToFile(format, g.definition->clip_file);
}

void TakeWmfToClipboard() {
  HGLOBAL picture = HwmfTakePicture();
  if (OpenClipboard(FyClipboardWindow())) {
    EmptyClipboard();
    // Zeroed once the clipboard owns it; a picture still held below needs its metafile deleted
    // before the block that names it.
    if (picture && SetClipboardData(CF_METAFILEPICT, picture)) picture = 0;
    CloseClipboard();
  }
  if (picture) {
    auto* mp = static_cast<METAFILEPICT*>(GlobalLock(picture));
    DeleteMetaFile(mp->hMF);
    GlobalUnlock(picture);
    GlobalFree(picture);
  }
  // Emptying the clipboard dropped the private mark; without it the next call would take this
  // picture for fresh content.
  FyClipSetPrivate();
  if (HGLOBAL block = FyNuvGraphBlock(1)) {
    FyClipEmbed(block);
    GlobalFree(block);
  }
  QvxMemFree(1);
  FySetFreeSlot(1);
}
}  // namespace

void QzSetWatchWindow(HWND main) { g.main = main; }
void QzSetPaused(bool paused) { g.paused = paused; }
bool QzPaused() { return g.paused; }

void QzResetWatcher() {
  FreeSaved();
  QzFreeProgramCaches();
  HWND main = g.main;
  g = Watch{};
  g.main = main;
}

void QzWatchTick() {
  HWND front = GetForegroundWindow();
  if (front == g.last_foreground) return;
  // Noted before the pause check, so a change made while paused is not converted on resuming; only
  // the next change is.
  g.last_foreground = front;
  if (!g.paused && FyClipNotEmpty()) QzConvertClipboard();
  if (g.main) {
    InvalidateRect(g.main, nullptr, TRUE);
    RedrawWindow(g.main, nullptr, 0, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  }
}

int QzForegroundTitle(std::string* out) {
  out->clear();
  HWND w = GetForegroundWindow();
  if (!w) return 0;
  // Climbs through parents and owners, so a dialog counts under its main window's title; the bound
  // ends the climb after 64 steps.
  for (int depth = 0; depth < 64; ++depth) {
    HWND up = GetParent(w);
    if (!up) up = GetWindow(w, GW_OWNER);
    if (!up) break;
    w = up;
  }
  // Holds 38 characters and the terminator; a longer title is cut before matching.
  char text[39] = {};
  GetWindowTextA(w, text, sizeof text);
  *out = text;
  return static_cast<int>(out->size());
}

uint16_t QzForegroundFormat() {
  std::string title;
  g.definition = nullptr;
  if (QzForegroundTitle(&title) == 0) return kQzNoFormat;
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  g.definition = QzFindProgramByTitle(title.c_str());
  return g.definition ? static_cast<uint16_t>(g.definition->format) : kQzNoFormat;
}

void QzShowFormat(uint16_t code) {
  std::string title = "Trovaline ";
  const char* key = nullptr;
  for (const FormatKeyRow* r = FormatKeyTable(); r->code; ++r)
    if (r->code == code) key = r->key;
  title += key ? key : "3.1";
  if (g.main) SetWindowTextA(g.main, title.c_str());
}

int QzConvertClipboard() {
  bool fresh = false;
  if (OpenClipboard(FyClipboardWindow())) {
    // Whoever empties the clipboard also removes the mark, so its absence means new content. If
    // the clipboard cannot be opened, the earlier state stays in use.
    fresh = !IsClipboardFormatAvailable(FyClipFormat(kFyClipPrivate));
    CloseClipboard();
  }
  if (fresh) {
    FreeSaved();
    QzFreeProgramCaches();
    HWND owner = GetClipboardOwner();
    g.owner_thread = owner ? GetWindowThreadProcessId(owner, nullptr) : 0;
    uint16_t found = FyClipHas();
    g.source = found ? found : kQzNoFormat;
    QzShowFormat(g.source);
    g.current = g.source;
    FyClipSetPrivate();
    if (g.source != kQzNoFormat && IsClipboardFormatAvailable(CF_TEXT)) {
      g.saved_text = CopyOfClipboardText();
      if (!g.saved_text) g.source = kQzNoFormat;
    }
  }
  if (g.source == kQzNoFormat) return 0;
  // Also sets g.definition, which the caching and clip file steps below rely on.
  uint16_t target = QzForegroundFormat();
  if (target == kQzNoFormat) target = g.source;
  if (target != kQzNoFormat) {
    // Content that our own program in front put there stays as it is.
    HWND active = GetActiveWindow();
    DWORD active_thread = active ? GetWindowThreadProcessId(active, nullptr) : 0;
    if (active_thread == g.owner_thread) target = g.source;
  }
  // A second pass happens only after a failed conversion. With source MOL and target TGF, the
  // failure sets both to kQzNoFormat while current is still MOL, so the pass offers the saved text
  // again and returns at the source test.
  for (;;) {
    if (target == g.current) return 1;
    // The source text must be back first, since the transfer file is written from the clipboard.
    OfferText(g.saved_text);
    g.current = g.source;
    QzShowFormat(target);
    if (target == g.source) return 1;
    FyConfigSetInt("INPUT", g.source);
    FyConfigSetInt("OUTPUT", target);
    // Looked up by format, not by the program in front, so a text cached for one definition can
    // serve another.
    if (ProgramDef* cached = QzFindProgramByFormat(target); cached && cached->cached) {
      OfferText(cached->cached);
      g.current = target;
      if (g.definition && g.definition->kind == kQzKindFile && g.definition->clip_file[0])
        FyClipTextToFile(g.definition->clip_file);
      return 1;
    }
    // A WMF conversion runs with the free slot at 0; each way out sets it back to 1, on success
    // inside TakeWmfToClipboard.
    bool kept_slot = target == FY_WMF;
    if (kept_slot) FySetFreeSlot(0);
    FyTransfer transfer;
    if (!FyTransferOpen(&transfer) || !FyClipToFile(g.source, transfer.file.c_str())) {
      FyTransferClose(&transfer);
      g.current = target;
      if (kept_slot) FySetFreeSlot(1);
      return 1;
    }
    std::string output;
    if (!FyConvertOneFile(transfer.file.c_str(), &output)) {
      if (kept_slot) FySetFreeSlot(1);
      g.source = target = kQzNoFormat;
      FyTransferClose(&transfer);
      QzShowFormat(kQzNoFormat);
      continue;
    }
    if (target == FY_WMF) TakeWmfToClipboard();
    else FyFileToClip(output.c_str(), target, 0);
    // A result without text is not cached and is converted again next time.
    if (g.definition && IsClipboardFormatAvailable(CF_TEXT)) {
      if (g.definition->cached) GlobalFree(g.definition->cached);
      g.definition->cached = CopyOfClipboardText();
    }
    WriteClipFile(target);
    std::remove(output.c_str());
    FyTransferClose(&transfer);
    g.current = target;
    return 1;
  }
}
