// ChemDraw 2.x document writer (version "Q").
#include <string>
#include <vector>

#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_shared.h"
#include "converter/formats/out_file.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

using fyfmt::chemdraw::Symbol;
using fyfmt::chemdraw::WordWriter;
using fyfmt::chemdraw::WriteCoord;

namespace {

// The most atom records a reader of the format takes.
constexpr int kMaxAtomRecords = 600;

// A font table (21 "Helvetica", 20 "Times", 22 "Courier", 23 "Symbol")
// and the document settings.
const uint8_t kTrailer[206] = {
    0x00, 0x04, 0x00, 0x15, 0x09, 0x48, 0x65, 0x6C, 0x76, 0x65, 0x74, 0x69, 0x63, 0x61, 0x00, 0x14,
    0x05, 0x54, 0x69, 0x6D, 0x65, 0x73, 0x00, 0x16, 0x07, 0x43, 0x6F, 0x75, 0x72, 0x69, 0x65, 0x72,
    0x00, 0x17, 0x06, 0x53, 0x79, 0x6D, 0x62, 0x6F, 0x6C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x48, 0x00,
    0x48, 0x00, 0x00, 0x00, 0x00, 0x02, 0xDA, 0x02, 0x28, 0xFF, 0xE1, 0xFF, 0xE2, 0x02, 0xF9, 0x02,
    0x46, 0x03, 0x47, 0x05, 0x28, 0x03, 0xFC, 0x00, 0x02, 0x00, 0x00, 0x00, 0x48, 0x00, 0x48, 0x00,
    0x00, 0x00, 0x00, 0x02, 0xDA, 0x02, 0x28, 0x00, 0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01, 0x27, 0x0F, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x19, 0x01,
    0x90, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x02, 0xD0, 0x02, 0xD0, 0x02, 0xD0, 0x02, 0xD0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x58, 0x00,
    0x50, 0x00, 0x14, 0xE0, 0x00, 0x0A, 0x00, 0x78, 0x00, 0x14, 0x00, 0x00, 0x18, 0x00, 0x14, 0x00,
    0x0C, 0x00, 0x28, 0x00, 0x00, 0x36, 0x00, 0x29, 0x00, 0x31, 0x00, 0xEA, 0x01, 0xDA};

// Turns the low three style bits that TextRuns gives into the font numbers of the table in
// kTrailer. RunStyle reads them back: 22 gives 2, 20 gives 3, 23 gives 4 and 21 gives 1.
int FontNumber(int face_code) {
  switch (face_code) {
    case 2: return 22;
    case 3: return 20;
    case 4: return 23;
    default: return 21;
  }
}

// Lays out what ReadCaption takes for version Q: the count, two blank words, y and x, a blank
// word, the runs and then the characters.
void WriteCaption(WordWriter* w, const uint8_t* o, int len) {
  int count = QvxTextObjectLength(o, len);
  if (count <= 0) return;  // a count of 0 ends the captions
  std::vector<fyfmt::chemdraw::TextRun> runs = fyfmt::chemdraw::TextRuns(o, len);
  int size = fyfmt::chemdraw::CaptionSize(o);
  w->Word(count);
  w->Word(0);
  w->Word(0);
  w->Point(GobjGet32(o, gobj::kTextX), GobjGet32(o, gobj::kTextY));
  w->Word(0);
  w->Byte(static_cast<int>(runs.size()));
  for (const auto& run : runs) {
    // Ten words a run, in the places where ReadTenWordRun looks: start is the second, font the
    // fifth, face the sixth and size the seventh.
    const int words[] = {0, run.start, size, size, FontNumber(run.face_code), run.face_word, size, 0, 0, 0};
    for (int v : words) w->Word(v);
  }
  // One byte more than is written, as room for the terminator.
  std::string plain(static_cast<size_t>(count) + 1, '\0');
  QvxTextObjectPlain(o, len, plain.data(), count + 1);
  w->Bytes(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<size_t>(count));
}

}  // namespace

// Returns -1 on failure. PrepareSlot changes the slot itself, and the loops from 1 to its counts
// rest on hidden atoms and bonds having been moved to the end.
int QvxWriteCDR(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, true)) return -1;
  WordWriter w(&out, 32767);
  int atoms = 0, bonds = 0;
  fyfmt::chemdraw::PrepareSlot(slot, &atoms, &bonds);
  // Readers refuse a file with more atom records than the format holds.
  if (atoms > kMaxAtomRecords) return -1;

  w.Byte('V');
  w.Byte('Q');
  w.Word(atoms);
  for (int i = 1; i <= atoms; ++i) w.Point(QvxAtom(slot, i)->x, QvxAtom(slot, i)->y);
  // Either value will do for RDCD2, as long as it is not 0, which would mark the record as
  // skipped.
  for (int i = 1; i <= atoms; ++i) w.Byte(QvxLabelLeftOfNeighbours(slot, i) ? 9 : 7);
  for (int i = 1; i <= atoms; ++i) w.Word(0);
  for (int i = 1; i <= atoms; ++i) {
    std::string text = fyfmt::chemdraw::LabelText(slot, i);
    // A plain carbon needs no label, since NewAtom makes each atom a carbon to begin with.
    if (text == "C") text.clear();
    if (text.size() > 255) text.resize(255);
    w.Byte(static_cast<int>(text.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  w.Word(bonds);
  for (int i = 1; i <= bonds; ++i) fyfmt::chemdraw::WriteBond(&w, QvxBond(slot, i));
  // No extra pairs; SkipExtraPairs reads this count.
  w.Word(0);

  // The count is written before the records, so the symbols are gathered first; graphics for which
  // SymbolFor gives -1 are left out.
  std::vector<Symbol> symbols;
  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    Symbol s{};
    if (fyfmt::chemdraw::SymbolFor(QvxGraphic(slot, n), QvxGraphicLength(slot, n), true, &s) >= 0) {
      symbols.push_back(s);
    }
  }
  w.Word(static_cast<int>(symbols.size()));
  for (const Symbol& s : symbols) {
    w.Byte(s.code);
    w.Point(s.x1, s.y1);
    w.Point(s.x2, s.y2);
    w.Word(0);
  }
  // No extra lists; SkipExtraLists expects this count before the captions.
  w.Word(0);
  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    int len = QvxGraphicLength(slot, n);
    if (o && o[0] == kGraphicText && len >= kTextObjectExtra) WriteCaption(&w, o, len);
  }
  w.Word(0);
  w.Bytes(kTrailer, sizeof kTrailer);
  // Word only notes a value that does not fit, so one test here covers them all. A stored
  // coordinate above 734727 would need more than 32767.
  if (w.overflow()) return -1;  // the unclosed file is removed
  return out.Close();
}
