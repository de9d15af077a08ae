// Reading and writing "tpl.cfg".
#include "sketch/tools/template_config.h"

#include "core/files/binary_files.h"
#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "platform/byte_order.h"
#include "platform/platform.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/palette_config.h"
#include "sketch/view/transfer_return_mode.h"
#include "sketch/tools/template_pages.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <cstring>

namespace {

// Carries the template pages, sequence types, palette buttons, inspector settings, return mode and
// directories between the running program and the bytes of "tpl.cfg". ParseTemplateConfig runs the
// section readers in file order over one shared Reader, and each applies its values before the
// next begins, so a short file still delivers its leading sections. BuildTemplateConfig must write
// the same fields in the same order and widths, because the format has no section markers. Two
// values outlive a read for the later write: the reserved bytes and the directory the file was
// found in.
constexpr int32_t kFileBytes = 66;
constexpr int32_t kTitleBytes = 21;
// 66 + 21 + 8 = 95 bytes; the last 8 are the four 16-bit window coordinates.
constexpr int32_t kPageBytes = kFileBytes + kTitleBytes + 8;
constexpr int32_t kSeqNameBytes = 41;
// 41 + 66 + 2 + 2 + 8 = 119 bytes: name, map file, code length, delimiter and 8 bytes that are
// skipped on reading and written as zeros.
constexpr int32_t kSeqRecordBytes = kSeqNameBytes + kFileBytes + 2 + 2 + 8;
// The bracket button's position, which the file does not know. Positions from here on are one
// higher in the program than in the file: 26 in the file is 27 in the palette.
constexpr int32_t kPaletteShiftPosition = 26;
constexpr int32_t kBracketTool = 1115;
constexpr int32_t kBracketStrip = 334;
constexpr int32_t kLastPalettePosition = 29;
// In the order of the directory fields in the file, which reader and writer both index by.
constexpr int32_t kDirectoryCodes[4] = {kQELDirTemplate, kQELDirHelp, kQELDirProgram2, kQELDirSettings};
constexpr uint8_t kDefaultReserved[kTemplateConfigReserved] = {'2', '3', '4', '5', '6', '7', '8', '9', ':', ';'};

// Holds the defaults until a file supplies its own bytes, which the next write then returns
// unchanged.
uint8_t g_reserved[kTemplateConfigReserved] = {'2', '3', '4', '5', '6', '7', '8', '9', ':', ';'};
int32_t g_writeDir = kQELDirWindows;

// A bounded reader over the file's bytes.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  // The position moves only after this test has passed, so it never exceeds the size and the
  // subtraction cannot wrap.
  bool Has(size_t n) const { return n <= size - at; }
  bool Int16(int32_t* out) {
    if (!Has(2)) return false;
    *out = voka::GetLE16s(data + at);
    at += 2;
    return true;
  }
  // A NUL-terminated text in a field of n bytes, cut to the field.
  bool Text(size_t n, char* out, size_t capacity) {
    // The whole field is consumed however short the text is, which keeps the next field aligned.
    // The copy stops at a NUL or one short of the capacity, leaving room for the terminator.
    if (!Has(n)) return false;
    size_t len = 0;
    while (len < n && len + 1 < capacity && data[at + len]) ++len;
    std::memcpy(out, data + at, len);
    out[len] = 0;
    at += n;
    return true;
  }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    at += n;
    return true;
  }
};

struct Writer {
  std::vector<uint8_t> out;
  void Int16(int32_t v) {
    // Values out of range stop at the limit instead of wrapping: 40000 is written as 32767, not as
    // -25536.
    int32_t c = std::clamp<int32_t>(v, INT16_MIN, INT16_MAX);
    uint8_t b[2];
    voka::PutLE16(b, static_cast<uint16_t>(static_cast<int16_t>(c)));
    out.insert(out.end(), b, b + 2);
  }
  void Text(const char* text, size_t n) {
    // At least one zero always ends the field, so a 66-byte field holds at most 65 characters. A
    // null text gives a field of zeros.
    size_t len = text ? std::min(std::strlen(text), n - 1) : 0;
    out.insert(out.end(), text, text + len);
    out.insert(out.end(), n - len, 0);
  }
  void Zeros(size_t n) { out.insert(out.end(), n, 0); }
};

// Pages are added as they are read, so those before a cut or a refused page stay even when the
// result is false.
bool ReadPages(Reader* r) {
  int32_t count = 0;
  if (!r->Int16(&count) || count < 0) return false;
  bool whole = true;
  // New pages follow the existing ones: with 2 pages present the first goes in after index 1, and
  // each returned index becomes the next insertion point, which keeps the file's order.
  int32_t after = GetTemplatePageCount() - 1;
  for (int32_t k = 0; k < count; ++k) {
    char file[kFileBytes] = {}, title[kTitleBytes] = {};
    int32_t rect[4] = {};
    // Checked once for the whole record, so the results of the field reads below need no test.
    if (!r->Has(kPageBytes)) {
      whole = false;
      break;
    }
    r->Text(kFileBytes, file, sizeof file);
    r->Text(kTitleBytes, title, sizeof title);
    for (int32_t& v : rect) r->Int16(&v);
    RECT box{rect[0], rect[1], rect[2], rect[3]};
    int32_t at = AddTemplatePage(file, title, after, &box);
    if (at < 0) {
      whole = false;
      break;
    }
    after = at;
  }
  // Done for an incomplete list too, so that the menu shows the pages that did get in.
  RebuildTemplatesMenu();
  if (!whole) return false;
  if (!r->Has(kTemplateConfigReserved)) return false;
  std::memcpy(g_reserved, r->data + r->at, kTemplateConfigReserved);
  r->Skip(kTemplateConfigReserved);
  return true;
}

bool ReadSequences(Reader* r) {
  int32_t count = 0;
  if (!r->Int16(&count) || count < 0) return false;
  // Tested before the vector is sized, so a false count in a short file allocates nothing.
  if (!r->Has(static_cast<size_t>(count) * kSeqRecordBytes)) return false;
  std::vector<SequenceType> types(static_cast<size_t>(count));
  for (SequenceType& t : types) {
    int32_t length = 0, delimiter = 0;
    r->Text(kSeqNameBytes, t.name, sizeof t.name);
    r->Text(kFileBytes, t.mapFile, sizeof t.mapFile);
    r->Int16(&length);
    r->Int16(&delimiter);
    r->Skip(8);
    // Lengths outside 1 to 5 become 0.
    t.codeLength = length >= 1 && length <= 5 ? length : 0;
    t.delimiter = delimiter;
    // Worked out again when first needed; never taken from the file.
    t.klass = 0;
  }
  int32_t current = 0, residueList = 0;
  // The current type is stored only when there are types; the residue list always follows.
  // BuildTemplateConfig keeps the same rule.
  if (count > 0 && !r->Int16(&current)) return false;
  if (!r->Int16(&residueList)) return false;
  if (count > 0) SetSequenceTypes(types.data(), count, current, residueList);
  return true;
}

bool ReadPalette(Reader* r) {
  int32_t count = 0;
  if (!r->Int16(&count) || count < 0) return false;
  // Each entry is three 16-bit values, 6 bytes.
  if (!r->Has(static_cast<size_t>(count) * 6)) return false;
  std::vector<PaletteConfigEntry> entries;
  for (int32_t k = 0; k < count; ++k) {
    PaletteConfigEntry e{};
    r->Int16(&e.position);
    r->Int16(&e.tool);
    r->Int16(&e.imageStrip);
    // The file's list leaves out the bracket button; at most 30 in all.
    if (k < kPaletteConfigButtons - 1) entries.push_back(e);
  }
  std::vector<PaletteConfigEntry> shifted;
  for (size_t k = 0; k < entries.size(); ++k) {
    PaletteConfigEntry e = entries[k];
    // Makes room for the bracket button: 25 stays, 26 becomes 27 and 28 becomes 29.
    // BuildTemplateConfig reverses this.
    if (e.position >= kPaletteShiftPosition) ++e.position;
    // An old line tool on the last button is the rectangle's now.
    if (k + 1 == entries.size() && e.position == kLastPalettePosition && e.tool == 1011) e.tool = 1003;
    shifted.push_back(e);
  }
  // Added after the shift, so its own position is not moved.
  shifted.push_back({kPaletteShiftPosition, kBracketTool, kBracketStrip});
  for (PaletteConfigEntry& e : shifted) {
    // Tool numbers below 100 are short forms: 3 becomes 1003.
    if (e.tool < 100) e.tool += 1000;
    ApplyPaletteConfigEntry(&e);
  }
  return true;
}

bool ReadInspector(Reader* r) {
  int32_t use = 0, flag = 0;
  if (!r->Int16(&use) || !r->Int16(&flag)) return false;
  SetInspectorConfig(use, flag);
  return true;
}

bool ReadTransfer(Reader* r) {
  int32_t mode = 0;
  if (!r->Int16(&mode)) return false;
  SetReturnMode(mode);
  return true;
}

bool ReadDirectories(Reader* r) {
  char dirs[4][kFileBytes] = {};
  // All four texts are read before any is applied, so a file cut off here changes no directory.
  for (auto& d : dirs)
    if (!r->Text(kFileBytes, d, sizeof d)) return false;
  // The current directory is remembered and set again afterwards, so applying the stored paths
  // does not leave it changed.
  char current[kQELLongPath + 1] = {};
  QELGetCurrentDirectory(sizeof current, current);
  // Each is kept only when it exists; the third is read and not used.
  for (int32_t k : {0, 1, 3})
    if (dirs[k][0]) QELSetDirStr(dirs[k], kDirectoryCodes[k]);
  if (current[0]) QELSetCurrentDirectory(current);
  return true;
}

}  // namespace

// The result names the last section read completely. What earlier sections applied is not taken
// back when a later one fails.
int32_t ParseTemplateConfig(const uint8_t* data, size_t size) {
  if (!data) size = 0;
  Reader r{data, size};
  int32_t flag = 0;
  if (!r.Has(16)) {
    RebuildTemplatesMenu();
    return kTplNothing;
  }
  // The first byte of the 16-byte header tells whether anything follows the pages; with 0 the
  // reading ends after them.
  flag = data[0];
  r.Skip(16);
  if (!ReadPages(&r)) return kTplNothing;
  if (!flag) return kTplPages;
  if (!ReadSequences(&r)) return kTplPages;
  if (!ReadPalette(&r)) return kTplSequences;
  if (!ReadInspector(&r)) return kTplPalette;
  if (!ReadTransfer(&r)) return kTplInspector;
  if (!ReadDirectories(&r)) return kTplTransfer;
  return kTplDirectories;
}

std::vector<uint8_t> BuildTemplateConfig() {
  Writer w;
  w.out.push_back(1);
  w.Zeros(15);
  // Capped so that the count written and the number of records agree, since Int16 would clamp the
  // count alone.
  int32_t count = std::min(GetTemplatePageCount(), static_cast<int32_t>(INT16_MAX));
  w.Int16(count);
  for (int32_t i = 0; i < count; ++i) {
    TemplatePage* p = GetTemplatePage(i);
    RECT box{p->left, p->top, p->right, p->bottom};
    // An open page window gives its present position; otherwise the stored rectangle is written.
    if (p->window && p->window->window) GetWindowRect(p->window->window, &box);
    w.Text(p->file, kFileBytes);
    w.Text(p->title, kTitleBytes);
    w.Int16(box.left);
    w.Int16(box.top);
    w.Int16(box.right);
    w.Int16(box.bottom);
  }
  w.out.insert(w.out.end(), g_reserved, g_reserved + kTemplateConfigReserved);
  int32_t current = 0, residueList = 0;
  std::vector<SequenceType> types = GetSequenceTypes(&current, &residueList);
  int32_t m = std::min(static_cast<int32_t>(types.size()), static_cast<int32_t>(INT16_MAX));
  w.Int16(m);
  for (int32_t k = 0; k < m; ++k) {
    const SequenceType& t = types[static_cast<size_t>(k)];
    w.Text(t.name, kSeqNameBytes);
    w.Text(t.mapFile, kFileBytes);
    w.Int16(t.codeLength);
    w.Int16(t.delimiter);
    w.Zeros(8);
  }
  if (m > 0) w.Int16(current);
  w.Int16(residueList);
  PaletteConfigEntry buttons[kPaletteConfigButtons];
  int32_t n = GetPaletteConfig(buttons, kPaletteConfigButtons);
  std::vector<PaletteConfigEntry> kept;
  for (int32_t k = 0; k < n; ++k) {
    PaletteConfigEntry e = buttons[k];
    // The bracket button is left out and the positions above it move down by one, so that
    // ReadPalette can put both back.
    if (e.position == kPaletteShiftPosition) continue;
    if (e.position > kPaletteShiftPosition) --e.position;
    kept.push_back(e);
  }
  w.Int16(static_cast<int32_t>(kept.size()));
  for (const PaletteConfigEntry& e : kept) {
    w.Int16(e.position);
    w.Int16(e.tool);
    w.Int16(e.imageStrip);
  }
  int32_t use = 0, flag = 0;
  GetInspectorConfig(&use, &flag);
  w.Int16(use);
  w.Int16(flag);
  w.Int16(GetReturnMode());
  for (int32_t code : kDirectoryCodes) {
    char dir[kQELLongPath + 1] = {};
    QELGetDirStr(dir, code);
    w.Text(dir, kFileBytes);
  }
  return w.out;
}

void ReadTemplateConfig() {
  // Where this start found the file decides where it is written, not what
  // an earlier start in the process found.
  g_writeDir = kQELDirWindows;
  int32_t file = QELOpenBinaryFile(kTemplateConfigName, 0, 0, kQELDirWindows);
  if (file < 0) {
    file = QELOpenBinaryFile(kTemplateConfigName, 0, 0, kQELDirProgram);
    if (file >= 0) g_writeDir = kQELDirProgram;
  }
  // The default pages are for a start where neither directory yields a file.
  if (file < 0) {
    AddDefaultTemplatePages();
    RebuildTemplatesMenu();
    return;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  for (;;) {
    // A read error ends the loop just as the end of the file does; what was read until then is
    // parsed.
    int32_t got = QELRead(file, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    // No real configuration comes near this size.
    if (bytes.size() > (1u << 22)) break;
  }
  QELCloseBinaryFile(file);
  ParseTemplateConfig(bytes.data(), bytes.size());
}

// Written beside the old file and renamed over it, so that a failed write
// (a full disk) keeps the pages the user had.
int WriteTemplateConfig() {
  // The contents are built in memory before any file is touched.
  std::vector<uint8_t> bytes = BuildTemplateConfig();
  char path[kQELLongPath + 1] = {};
  qelMakeFilePathN(kTemplateConfigName, path, g_writeDir, sizeof path);
  std::string temporary = VokaHostPath((std::string(path) + ".voka-save").c_str());
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return 0;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write
  // and prevents the rename.
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temporary.c_str(), VokaHostPath(path).c_str()) != 0) ok = false;
  if (!ok) std::remove(temporary.c_str());
  return ok ? 1 : 0;
}

const uint8_t* GetTemplateConfigReserved() { return g_reserved; }
void ResetTemplateConfigReservedForTest() { std::memcpy(g_reserved, kDefaultReserved, sizeof g_reserved); }
int32_t GetTemplateConfigWriteDir() { return g_writeDir; }
