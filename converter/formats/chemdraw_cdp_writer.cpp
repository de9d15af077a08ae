// ChemDraw clipboard image writer (the "DMHC" form). Every record that
// carries an object number gets the next one of a single counter.
#include <string>

#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_shared.h"
#include "converter/formats/out_file.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

using fyfmt::chemdraw::WordWriter;
using fyfmt::chemdraw::WriteCoord;

namespace {

// Writes a slot as one sequential image: header, graphic symbols, atoms, bonds, atom labels, label
// boxes, captions and font table. The reader finds a section only by passing those before it, so
// their order and their end markers must stay as they are. QvxWriteCDPFile drives the whole
// sequence after PrepareSlot has given it the atom and bond counts. WriteCaption gets the object
// counter by pointer, so captions carry on the same numbering.
constexpr int kEnd = 0xFFFF;

const uint8_t kHeader[48] = {0x44, 0x4D, 0x48, 0x43, 0x00, 0x00, 0x47, 0x52, 0x54, 0x53, 0x00, 0x7B,
                             0x00, 0x4D, 0x00, 0xA2, 0x00, 0xFF, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x05,
                             0x00, 0x0C, 0x00, 0x78, 0x00, 0x0C, 0x00, 0x28, 0x02, 0x58, 0x00, 0x50,
                             0x00, 0x14, 0x00, 0x05, 0x00, 0x01, 0x60, 0x00, 0x00, 0x36, 0xFF, 0xFF};

// Font numbers 5 "Arial", 4 "Times New Roman", 6 "Courier New", 7 "Symbol".
const uint8_t kFontTable[60] = {
    0x00, 0x02, 0x00, 0x05, 0x05, 0x41, 0x72, 0x69, 0x61, 0x6C, 0x00, 0x04, 0x0F, 0x54, 0x69,
    0x6D, 0x65, 0x73, 0x20, 0x4E, 0x65, 0x77, 0x20, 0x52, 0x6F, 0x6D, 0x61, 0x6E, 0x00, 0x06,
    0x0B, 0x43, 0x6F, 0x75, 0x72, 0x69, 0x65, 0x72, 0x20, 0x4E, 0x65, 0x77, 0x00, 0x07, 0x06,
    0x53, 0x79, 0x6D, 0x62, 0x6F, 0x6C, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

const uint8_t kLabelBoxHead[14] = {0x00, 0x0C, 0x00, 0x01, 0x00, 0x00, 0x00,
                                   0x05, 0x00, 0x0A, 0x60, 0x00, 0x00, 0x03};

// The results must match the numbers in kFontTable; a face code without a case of its own falls
// back to 5.
int FontNumber(int face_code) {
  switch (face_code) {
    case 2: return 6;
    case 3: return 4;
    case 4: return 7;
    default: return 5;
  }
}

void WriteCaption(WordWriter* w, const uint8_t* o, int len, int* object) {
  int length = QvxTextObjectLength(o, len);
  if (length <= 0) return;  // a count of 0 would end the image's captions
  std::vector<fyfmt::chemdraw::TextRun> runs = fyfmt::chemdraw::TextRuns(o, len);
  int size = fyfmt::chemdraw::CaptionSize(o);
  w->Word(length);
  // Table length in bytes: five words for each run plus the word of the run count, so two runs
  // give 22.
  w->Word(10 * static_cast<int>(runs.size()) + 2);
  w->Word(static_cast<int>(runs.size()));
  for (const auto& run : runs) {
    w->Word(run.start);
    w->Word(FontNumber(run.face_code));
    w->Word(size);
    w->Word(run.face_word);
    w->Word(3);
  }
  int x = WriteCoord(GobjGet32(o, gobj::kTextX)), y = WriteCoord(GobjGet32(o, gobj::kTextY));
  w->Word(y + 150);
  w->Word(x);
  w->Word(0);
  // The reader skips the first nine words as 18 bytes, then takes a count of 1 and the one word it
  // covers.
  const int tail[] = {0, (*object)++, 0, 0, 0, y - 42, x - 56, y + 80, x + 42, 1, 1};
  for (int v : tail) w->Word(v);
  std::string plain(static_cast<size_t>(length) + 1, '\0');
  QvxTextObjectPlain(o, len, plain.data(), length + 1);
  w->Bytes(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<size_t>(length));
  // Odd text is padded to a whole word, and the reader skips that byte: 5 characters take 6 bytes.
  if (length & 1) w->Byte(0);
}

}  // namespace

int QvxWriteCDPFile(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, true)) return -1;
  // Overflow is tested once, after the last write, so the loops below carry no checks.
  WordWriter w(&out, 65535);
  int atoms = 0, bonds = 0;
  fyfmt::chemdraw::PrepareSlot(slot, &atoms, &bonds);
  // With 2 symbols and 3 atoms, the atoms get 2, 3 and 4 and the first bond gets 5.
  int object = 0;
  w.Bytes(kHeader, sizeof kHeader);

  int symbols = 0;
  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    fyfmt::chemdraw::Symbol s{};
    // An object with no matching symbol is left out and uses up no object number.
    if (fyfmt::chemdraw::SymbolFor(QvxGraphic(slot, n), QvxGraphicLength(slot, n), false, &s) < 0) {
      continue;
    }
    w.Word(s.code);
    w.Word(0);
    w.Point(s.x1, s.y1);
    w.Point(s.x2, s.y2);
    w.Word(0);
    w.Word(object++);
    ++symbols;
  }
  // The "3" closes a list only when records went before it: after an
  // empty list the reader would take it for a record's code.
  w.Word(kEnd);
  if (symbols > 0) {
    w.Word(3);
    w.Word(kEnd);
  }
  // Written in both cases: the reader expects three markers after symbols but two after an empty
  // list.
  w.Word(kEnd);

  for (int i = 1; i <= atoms; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    w.Point(a->x, a->y);
    w.Word(0);
    w.Word(object++);
  }
  w.Word(kEnd);
  if (atoms > 0) {
    w.Word(3);
    w.Word(kEnd);
  }

  for (int i = 1; i <= bonds; ++i) {
    fyfmt::chemdraw::WriteBond(&w, QvxBond(slot, i));
    w.Word(object++);
  }
  w.Word(kEnd);
  if (bonds > 0) {
    w.Word(3);
    w.Word(kEnd);
  }
  w.Word(kEnd);

  for (int i = 1; i <= atoms; ++i) {
    std::string label = fyfmt::chemdraw::LabelText(slot, i);
    if (label == "C") continue;
    // The length is stored in one byte.
    if (label.size() > 255) label.resize(255);
    // Labels number atoms from 0; the reader adds the 1 back.
    w.Word(i - 1);
    w.Byte(15);
    w.Byte(static_cast<int>(label.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(label.data()), label.size());
    if (label.size() & 1) w.Byte(' ');
  }
  w.Word(kEnd);

  for (int i = 1; i <= atoms; ++i) {
    // Must skip the same atoms as the label loop, so that each label written has its box.
    if (fyfmt::chemdraw::LabelText(slot, i) == "C") continue;
    const AtomRec* a = QvxAtom(slot, i);
    int x = WriteCoord(a->x), y = WriteCoord(a->y);
    // A negative first word tells a box from a caption, whose length is positive. Atom 1 gives the
    // same bits as kEnd, so this list cannot end in that marker.
    w.Word(-i);
    w.Bytes(kLabelBoxHead, sizeof kLabelBoxHead);
    // For one run the reader skips 34 bytes: the last 10 of the head and the first 12 words here.
    // The final two are again a count and its word.
    const int words[] = {y + 70, x - 64, 0, 0, object++, 0, 0, 0, y - 42, x - 56, y + 80, x + 42, 1, 1};
    for (int v : words) w.Word(v);
  }

  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    int len = QvxGraphicLength(slot, n);
    if (o && o[0] == kGraphicText && len >= kTextObjectExtra) WriteCaption(&w, o, len, &object);
  }
  // A length of 0 ends the captions, or the boxes when no caption follows them.
  w.Word(0);
  w.Bytes(kFontTable, sizeof kFontTable);
  if (w.overflow()) return -1;  // the unclosed file is removed
  return out.Close();
}
