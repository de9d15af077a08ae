// ChemPrint writer: header, atoms with label blocks, bonds by code, free
// texts, and the extent of the written atoms for the clipboard's first line.
#include <string>

#include "converter/depiction/depiction.h"
#include "converter/depiction/label_layout.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/out_file.h"
#include "converter/perception/geometry.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_object.h"

namespace {

// Turns a store slot into ChemPrint text in the order ChpRead consumes it: header and "[V2]", atom
// count and atoms, bond count and bonds, text count and texts. ChpWrite drives the rest and
// changes the slot's own coordinates before the first atom goes out. Hidden atoms and bonds are
// left out, and each count comes from a separate pass that must use the same test as the writing
// pass. The extent of the written points is kept in shared state that is reset for each write.
constexpr int32_t kUnit = 32;  // store units per file unit

// The codes are indexes into the reader's table: stereo 3 goes out as 7 and comes back as 3.
// Stereo 10 shares code 6 with stereo 4, so it comes back as 4. Double bonds with the low ring bit
// set get 4 or 5 by side, and all three double codes read back as type 2.
int BondCode(int16_t slot, int n) {
  const BondRec* r = QvxBond(slot, n);
  int type = r->bond_type & 0x1F;
  if (type == kBondDouble || type == kBondAromDouble) {
    if (!(r->bond_ring & 1)) return 2;
    return QvxDoubleBondSide(slot, n) < 1 ? 4 : 5;
  }
  if (type == kBondTriple) return 3;
  switch (r->bond_stereo) {
    case 4:
    case 10: return 6;
    case 3: return 7;
    case 1: return 8;
    case 7: return 10;
    case 6: return 11;
    default: return 1;
  }
}

// The reader skips the length line and takes the next one as text. The length counts escape codes
// too: "@GArial@HOH" is announced as 11.
void WriteLine(fyfmt::OutFile& out, const std::string& line) {
  out.Printf("%zu\n%s\n", line.size(), line.c_str());
}

void WriteText(fyfmt::OutFile& out, const uint8_t* o, int len) {
  // The static buffer is overwritten by each text, so its content is copied into a string at once.
  static char esc[4096];
  QvxTextObjectEscaped(o, len, esc, sizeof esc);
  std::string text(esc);
  int lines = 1;
  for (char c : text) lines += c == '\r' || c == '\n';
  out.Printf("%ld %ld 0 240 0 0 0 0\n%d\n", static_cast<long>(GobjGet32(o, gobj::kTextX) / kUnit),
             static_cast<long>(GobjGet32(o, gobj::kTextY) / kUnit), lines);
  std::string line;
  bool bold = false, italic = false, under = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes 3, 4 and 5 are toggles: the first 3 on a line writes "@C", the next one "@D". Bytes 1
    // and 2 are dropped, and 7 takes the byte after it along.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 3) line += (bold = !bold) ? "@C" : "@D";
    else if (c == 4) line += (italic = !italic) ? "@A" : "@B";
    else if (c == 5) line += (under = !under) ? "@E" : "@F";
    else if (c == 1 || c == 2) continue;
    else if (c == 7) ++i;
    else if (c == '\r' || c == '\n') {
      WriteLine(out, line);
      line.clear();
      bold = italic = under = false;
    } else line += static_cast<char>(c);
  }
  // The count promised one line per break plus one, so the rest is written
  // even when empty: a missing line would make the reader take the next
  // block's lines as text.
  WriteLine(out, line);
}

}  // namespace

int ChpAtomLabel(int16_t slot, AtomRec* a, int n, std::string* out) {
  char label[64] = {0};
  QvxTextAtomLabel(slot, a, n, label);
  std::string t = label;
  int charge = QvxGetCharge(a);
  // The signs are added before digits are wrapped, which is harmless as they hold no digit: "NH4"
  // with charge 1 becomes "NH@I4@J@K+@L".
  if (charge) t += "@K" + std::string(static_cast<size_t>(charge > 0 ? charge : -charge), charge > 0 ? '+' : '-') + "@L";
  out->clear();
  for (char c : t) {
    if (c >= '0' && c <= '9') *out += std::string("@I") + c + "@J";
    else *out += c;
  }
  return 1;
}

int ChpWrite(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  QvxCentreAtOrigin(slot);
  // The reader negates y, so the slot is flipped here and the coordinates below go out without a
  // sign change.
  QvxFlipVertical(slot);
  QvxSetPointMode(1);
  ChpResetWrittenBounds();
  // "[V2]" lands on the seventh line, within the eleven that ChpIsChemPrint searches.
  out.Printf("177 127 127 127 127\n0\n0\n0\n0\n0\n[V2]\n");
  int atoms = 0;
  for (int i = 1; i <= QvxAtomCount(slot); ++i) atoms += !(QvxAtom(slot, i)->hidden & 1);
  out.Printf("%d\n", atoms);
  for (int i = 1; i <= QvxAtomCount(slot); ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a->hidden & 1) continue;
    // Division drops the fraction towards zero: 40 and -40 store units give 1 and -1.
    long x = a->x / kUnit, y = a->y / kUnit;
    ChpNoteWrittenPoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
    std::string label;
    ChpAtomLabel(slot, a, i, &label);
    // A sixth field of 0 tells the reader that no label block follows, and its default atom is
    // already carbon.
    if (label == "C") {
      out.Printf("%ld %ld 0 0 0 0 \n", x, y);
      continue;
    }
    // The sixth field of 1 announces a label block: a position line the reader skips, the number
    // of labels (1), then a length and text pair.
    out.Printf("%ld %ld 0 0 0 1 \n%ld %ld 0 240 0 0 0 1\n1\n", x, y, x - 50, y - 10);
    WriteLine(out, "@GArial@H" + label);
  }
  int bonds = 0;
  for (int n = 1; n <= QvxBondCount(slot); ++n) bonds += !(QvxBond(slot, n)->hidden & 1);
  out.Printf("%d\n", bonds);
  for (int n = 1; n <= QvxBondCount(slot); ++n) {
    const BondRec* r = QvxBond(slot, n);
    if (!(r->hidden & 1)) out.Printf("%d %d %d 0\n", r->atom1 - 1, r->atom2 - 1, BondCode(slot, n));
  }
  int texts = 0;
  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    // This must stay the same test as in the loop below, or the count would not match the blocks
    // written.
    texts += o && o[0] == kGraphicText && QvxGraphicLength(slot, n) >= kTextObjectExtra;
  }
  out.Printf("%d\n", texts);
  for (int n = 1; n <= QvxGraphicCount(slot); ++n) {
    const uint8_t* o = QvxGraphic(slot, n);
    int len = QvxGraphicLength(slot, n);
    if (o && o[0] == kGraphicText && len >= kTextObjectExtra) WriteText(out, o, len);
  }
  out.Printf("0\n0\n");
  return out.Close();
}
