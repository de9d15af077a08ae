// Record framing and value encodings of the form pack, over the pack
// primitives the sketch file uses, so both files share one binary and one
// symbolic form of a byte, word, float, string and record length.
#include "base/forms/form_pack_records.h"

#include "base/forms/box_record.h"
#include "base/forms/form_pack_tables.h"
#include "sketch/file/sketch_file_symbols.h"
#include "core/dialogs/message_boxes.h"
#include "core/styledtext/edit_text_rtf.h"
#include "sketch/file/pack_primitives.h"
#include "vokalib/ds/ds_fields.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Frames the records and codes their values in a binary and a symbolic rendering, chosen by
// IsAsciiPackMode. A writer calls BeginFormRecord, which also closes the record before it, then
// packs the values, and ends the stream with EndFormRecords. A reader takes a code from
// ReadFormRecordCode, then either unpacks the values in the order they were packed or drops them
// with SkipFormRecord. The state here is shared by both directions and by nested forms, and
// ResetFormPack must clear it before each top-level operation.
FormPackState g_pack;

}  // namespace

FormPackState& FormPack() { return g_pack; }

void ResetFormPack(bool packing) {
  bool explicitSave = g_pack.explicitSave;
  g_pack = FormPackState{};
  g_pack.packing = packing;
  g_pack.explicitSave = explicitSave;
  // A range error left from an earlier operation would make FormPackWrote fail the first record of
  // the next write.
  ClearPackRangeError();
}

bool FormPackAborted() { return g_pack.formatError || g_pack.memoryError; }

void ShowFormPackMessage(int32_t id) {
  if (id == 5119) {
    if (g_pack.versionShown) return;
    g_pack.versionShown = true;
  }
  QELErrorWindow(nullptr, id, nullptr, nullptr);
}

// Failure is sticky: after one failed write this returns 0 even for a successful step, until the
// state is reset.
int FormPackWrote(int ok) {
  if (!ok || GetPackRangeError()) g_pack.writeFailed = true;
  return g_pack.writeFailed ? 0 : 1;
}

int BeginFormRecord(int32_t code) {
  int ok = PackDataLength();
  if (IsAsciiPackMode() && code == kFormCodeObj) ok &= PackCR();
  ok &= PackNumberOrSymbol(code, 1, FormPackSymbols());
  // The mark comes after the code, so the length covers just the values packed from here on.
  PackMarkDataLength();
  return FormPackWrote(ok);
}

int EndFormRecords() { return FormPackWrote(PackDataLength()); }

int32_t ReadFormRecordCode() {
  if (!IsAsciiPackMode()) {
    if (UnpackAtEnd()) return kFormCodeAtEnd;
    int32_t code = UnpackByte();
    // The length is taken in with the code, so that SkipFormRecord can pass over whatever the
    // handler leaves unread.
    UnpackDataLength();
    return code;
  }
  FILE* f = GetPackUnpackAsciiFilePtr();
  if (!f) return kFormCodeAtEnd;
  int c;
  do c = std::fgetc(f);
  while (c != EOF && std::isspace(c));
  if (c == EOF) return kFormCodeAtEnd;
  // A word of at most 60 characters; a longer one is unknown.
  char word[62];
  int32_t n = 0;
  while (c != EOF && !std::isspace(c)) {
    // The index stops at 61, which leaves room for the terminator. A word of 60 characters is
    // looked up; one of 61 or more ends with n at 61 and is unknown, though it is consumed whole.
    if (n < 61) word[n++] = static_cast<char>(c);
    c = std::fgetc(f);
  }
  // The character after the word goes back because it may be the line break; without it, skipping
  // to the end of the line would swallow the next record.
  if (c != EOF) std::ungetc(c, f);
  word[n] = 0;
  // Every record's symbol, known or of a newer version, is "$Name:".
  if (n < 3 || word[0] != '$' || word[n - 1] != ':') FormPack().strayWord = true;
  if (n > 60) return kFormCodeUnknown;
  int32_t code = FindPackSymbolCode(FormPackSymbols(), word);
  return code == kPackNoSymbol ? kFormCodeUnknown : code;
}

void SkipFormRecord() { PackSkipData(); }

int PackFormFlag(int32_t v) { return PackWord(v ? 1 : 0); }
int32_t UnpackFormFlag() { return UnpackWord() ? 1 : 0; }

// Packs red, green and blue as three words, lowest byte first: 0x00FF8040 gives 64, 128, 255.
int PackFormColor(COLORREF c) {
  int ok = PackWord(static_cast<int32_t>(c & 0xFF));
  ok &= PackWord(static_cast<int32_t>((c >> 8) & 0xFF));
  ok &= PackWord(static_cast<int32_t>((c >> 16) & 0xFF));
  return ok;
}

COLORREF UnpackFormColor() {
  // Each component is read in its own statement, since reads within one expression would have no
  // guaranteed order.
  uint32_t r = static_cast<uint32_t>(UnpackWord()) & 0xFF;
  uint32_t g = static_cast<uint32_t>(UnpackWord()) & 0xFF;
  uint32_t b = static_cast<uint32_t>(UnpackWord()) & 0xFF;
  return r | (g << 8) | (b << 16);
}

int PackFormStyleToken(int32_t style) { return PackNumberOrSymbol(style, 1, PenStyleSymbols()); }

// A style without a symbol was written as its number and reads back so; a
// word that is neither names no style, and the line is drawn solid.
int32_t UnpackFormStyleToken() {
  int32_t style = UnpackNumberOrSymbol(1, PenStyleSymbols());
  return style == kPackNoSymbol ? 0 : style;
}

int PackFormString(const char* text) { return PackString(text ? text : ""); }

void UnpackFormString(char* buffer, int32_t limit) { UnpackStringTrunc(buffer, limit); }

int PackFormFont(const char* face, int32_t size, int32_t style) {
  int ok = PackString(face ? face : "");
  ok &= PackWord(size);
  ok &= PackWord(style);
  return ok;
}

void UnpackFormFont(char* face, int32_t* size, int32_t* style) {
  char read[kFaceNameMax + 1] = {};
  UnpackStringTrunc(read, kFaceNameMax);
  *size = UnpackWord();
  *style = UnpackWord();
  char translated[kFaceNameMax + 1] = {};
  // The copy starts out as the name read, so that name remains if the translation leaves its
  // output alone.
  std::memcpy(translated, read, sizeof translated);
  QELTranslateFontName(translated, read);
  translated[kFaceNameMax] = 0;
  std::memcpy(face, translated, kFaceNameMax + 1);
}

bool FormTextWritable(EditTextHandle text) {
  if (!text) return false;
  if (IsAsciiPackMode()) return true;
  return QELEditTextByteCount(text) > 0;
}

int PackFormText(EditTextHandle text) {
  if (!text) return 1;
  if (IsAsciiPackMode()) {
    // The flag is 1 when either of the two top bits of the 16-bit word is set: 0x4000 gives 1,
    // 0x3FFF gives 0.
    int ok = PackByte((QELEditTextGetFlags(text) & 0xC000) ? 1 : 0);
    ok &= PackHexWord(static_cast<int32_t>(QELEditTextGetAlign(text) & 0xFFFF));
    FILE* f = GetPackUnpackAsciiFilePtr();
    QELEditTextWriteRtf(text, f);
    // The RTF goes to the file directly and not through the pack primitives, so the file's own
    // error state is checked.
    if (!f || std::ferror(f)) ok = 0;
    return ok;
  }
  int32_t n = QELEditTextByteCount(text);
  // The count is a word: a longer text cannot be stored and fails the
  // write rather than being stored with a wrapped count.
  if (n <= 0 || n > kFormMaxTextBytes) return 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(n), 0);
  QELEditTextWriteToBuffer(text, bytes.data());
  int ok = PackHexWord(n);
  ok &= PackPtr(bytes.data(), n);
  return ok;
}

EditTextHandle UnpackFormText(const RECT* box) {
  if (IsAsciiPackMode()) {
    UnpackByte();  // the flag byte is not used
    int32_t align = UnpackHexWord();
    // Moves past the rest of the record's line, so that the RTF reader starts on the line below.
    PackSkipData();
    RECT r = box ? *box : RECT{0, 0, 100, 100};
    EditTextHandle text = QELEditTextReadRtf(GetPackUnpackAsciiFilePtr(), &r);
    if (text) QELEditTextSetAlign(text, static_cast<uint32_t>(align & 0xFFFF));
    return text;
  }
  // The mask keeps large counts positive: a word read as -25536 becomes 40000.
  int32_t n = UnpackWord() & 0xFFFF;
  if (n <= 0) return 0;
  // A count larger than the remaining input yields no text, without setting an abort flag here.
  if (n > UnpackBytesLeft()) {
    UnpackPtrSkip(n);
    return 0;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(n), 0);
  UnpackPtr(bytes.data(), n);
  int32_t used = 0;
  return QELEditTextReadFromBuffer(bytes.data(), n, &used);
}

int PackFloatBlock(QELGlobalHandle block) {
  auto* b = static_cast<RxnFloatBlock*>(QELGlobalLock(block));
  if (!b) return 1;
  int ok = 1;
  for (const FieldDisplay& e : b->entries) {
    // A single space stands for an entry without a valid field; UnpackFloatBlock turns it back
    // into -1.
    char path[260] = " ";
    if (DSValidNonRootField(e.field)) DSGetPathName(path, static_cast<int32_t>(sizeof path), e.field);
    if (!path[0]) std::strcpy(path, " ");
    ok &= PackString(path);
    ok &= PackString(e.defaultStr);
    ok &= PackWord(e.decimals);
    ok &= PackWord(e.scientific);
    ok &= PackFormFont(e.faceName, e.fontSize, e.fontStyle);
    ok &= PackCR();
  }
  QELGlobalUnlock(block);
  return ok;
}

void UnpackFloatBlock(FieldDisplay* out) {
  for (int32_t i = 0; i < kRxnFloatEntries; ++i) {
    char path[257] = {};
    char label[kDefaultStrMax + 1] = {};
    UnpackStringTrunc(path, 256);
    UnpackStringTrunc(label, kDefaultStrMax);
    int32_t decimals = UnpackWord();
    int32_t scientific = UnpackWord();
    char face[kFaceNameMax + 1] = {};
    int32_t size = 0, style = 0;
    UnpackFormFont(face, &size, &style);
    // Checked only after the whole entry has been read, so a dropped block still moves the input
    // to the following record.
    if (!out) continue;
    FieldDisplay& e = out[i];
    e.field = (path[0] && std::strcmp(path, " ") != 0) ? DSFieldFromPathName(path) : -1;
    int32_t type = 0;
    // The field type is not in the record; it is looked up anew, and is 0 when the path names no
    // known field.
    if (e.field < 0 || !DSGetFieldInfo(e.field, nullptr, &type, nullptr, nullptr)) type = 0;
    e.fieldType = type;
    std::memcpy(e.defaultStr, label, sizeof label);
    e.decimals = decimals;
    e.scientific = scientific ? 1 : 0;
    std::memcpy(e.faceName, face, sizeof face);
    e.fontSize = size;
    e.fontStyle = style;
    // The format string is not stored either, so it is rebuilt once type, scientific flag and
    // decimals are known.
    DSSetFormatStr(e.formatStr, type, e.scientific, e.decimals);
    e.defaultKind = -1;
  }
}
