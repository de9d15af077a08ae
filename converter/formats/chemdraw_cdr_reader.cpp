// ChemDraw 2.x document reader, versions "J", "Q" and "Y". A first pass
// counts the atoms and bonds that the file really holds; the second fills
// the slot. A file that ends before its captions is refused whole.
#include <string>
#include <vector>

#include "converter/formats/read_failure.h"
#include "converter/formats/chemdraw_binary.h"
#include "converter/formats/chemdraw_shared.h"
#include "converter/formats/post_read.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/file_buffer.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

using fyfmt::chemdraw::CaptionRun;
using fyfmt::chemdraw::ReadCoord;
using fyfmt::chemdraw::WordReader;

namespace {

// ReadHead refuses a larger count, which also bounds the flag table that RDCD2 sizes from the
// file; the writer keeps to the same limit.
constexpr int kMaxAtomRecords = 600;

struct Layout {
  int version = 0;  // 'J', 'Q' or 'Y'
  int atoms = 0;
  uint32_t positions = 0;
  uint32_t Labels() const {
    // Each atom has 4 bytes of position and a flag byte; versions Q and Y add a word. A version Q
    // file with 6 atoms has its positions at 4, so its labels start at 4 + 24 + 18 = 46.
    uint32_t per_atom = version == 'J' ? 1 : 3;
    return positions + 4u * atoms + per_atom * atoms;
  }
};

// The signature and atom count; false when the buffer is no document.
bool ReadHead(WordReader* r, Layout* l) {
  r->Seek(0);
  if (r->Byte() != 'V') return false;
  l->version = r->Byte();
  if (l->version != 'J' && l->version != 'Q' && l->version != 'Y') return false;
  if (l->version == 'Y') r->Word();
  l->atoms = r->Word();
  l->positions = r->Tell();
  return !r->ended() && l->atoms >= 0 && l->atoms <= kMaxAtomRecords;
}

// The count word is read for each version, but the 4-byte pairs are skipped only for Q and Y. Both
// passes call this after the bonds to stay in step.
void SkipExtraPairs(WordReader* r, int version) {
  int k = r->Word();
  if (version != 'J' && k > 0) r->Skip(4L * k);
}

// A record is 11 bytes: a code, two points with y before x, and a word that is dropped. One cut by
// the end of the data is not added, because its missing bytes would read as 0xFF.
void ReadSymbols(WordReader* r, int16_t slot) {
  int count = r->Word();
  for (int i = 0; i < count && !r->ended(); ++i) {
    int code = r->Byte();
    int y1 = r->Word(), x1 = r->Word(), y2 = r->Word(), x2 = r->Word();
    r->Word();
    if (r->ended()) break;
    HmTrace("RDCD2: symbol %d %02x", i, code);
    fyfmt::chemdraw::AddSymbol(slot, code, ReadCoord(x1), ReadCoord(y1), ReadCoord(x2), ReadCoord(y2));
  }
}

void SkipExtraLists(WordReader* r, int version) {
  HmTrace("RDCD2: about to skip styles.");
  int lists = r->Word();
  for (int i = 0; i < lists && !r->ended(); ++i) {
    int c = r->Word();
    if (c > 0) r->Skip(2L * c);
  }
  if (version != 'Y') return;
  for (;;) {
    uint32_t at = r->Tell();
    int w = r->Word();
    // A negative word opens a further version Y record. Any other word is already the first
    // caption's count, so the reader steps back and the caption loop reads it again.
    if (w >= 0 || r->ended()) {
      r->Seek(at);
      return;
    }
    r->Skip(21);
    int c = r->Word();
    if (c > 0) r->Skip(2L * c);
    int d = r->Word();
    if (d > 0) r->Skip(10L * d);
  }
}

// One caption body; nothing is added when the data ends inside it.
void ReadCaption(WordReader* r, int version, int count, int16_t slot) {
  int y = 0, x = 0;
  std::vector<CaptionRun> runs;
  // Runs beyond the limit are dropped but still read, so the characters that follow are found at
  // the right offset.
  auto keep = [&runs](const CaptionRun& run) {
    if (runs.size() < static_cast<size_t>(fyfmt::chemdraw::kCaptionRuns)) runs.push_back(run);
  };
  if (version == 'Y') {
    r->Skip(8 + 4 + 1);
    y = r->Word() + 150;
    x = r->Word();
    r->Skip(4);
    int n = r->Word();
    if (n > 0) r->Skip(2L * n);
    r->Byte();
    int nruns = r->Byte();
    for (int k = 0; k < nruns && !r->ended(); ++k) {
      CaptionRun run{};
      run.start = r->Word();
      run.font = r->Word();
      run.face = r->Word();
      run.size = r->Word();
      r->Word();
      keep(run);
    }
  } else {
    r->Skip(4);
    y = r->Word();
    x = r->Word();
    r->Skip(2);
    int nruns = r->Byte();
    for (int k = 0; k < nruns && !r->ended(); ++k) keep(fyfmt::chemdraw::ReadTenWordRun(r));
  }
  if (count < 0) return;  // a version-Y caption without characters
  std::string chars;
  for (int i = 0; i < count && !r->ended(); ++i) {
    int c = r->Byte();
    if (i < fyfmt::chemdraw::kCaptionChars) chars.push_back(static_cast<char>(c));
  }
  if (r->ended()) return;
  fyfmt::chemdraw::AddCaption(slot, ReadCoord(x), ReadCoord(y), chars, runs, 555, false);
}

// Displays 5 and 8 are 4 and 7 with the atoms the other way round, so they give the same stereo
// code and ask the caller to exchange the bond's ends.
uint16_t Stereo(int display, bool* swap) {
  *swap = display == 5 || display == 8;
  switch (display) {
    case 2: return 1;
    case 3: return 10;
    case 4:
    case 5: return 4;
    case 6: return 7;
    case 7:
    case 8: return 3;
    case 9: return 6;
    default: return 0;
  }
}

}  // namespace

// Big-endian and signed: bytes 0xFF 0xFE give -2. A byte past the end counts as 0xFF, so a read
// wholly beyond the data gives -1.
int QvxGetWordBE(FileBuffer* b) {
  int hi = HbGetByte(b);
  int lo = HbGetByte(b);
  if (hi < 0) hi = 0xFF;
  if (lo < 0) lo = 0xFF;
  return static_cast<int16_t>((hi << 8) | lo);
}

// Just the head is tested, so a yes does not promise that the rest is whole. The buffer is rewound
// either way for whoever reads it next.
int QvxBufferIsCDR(FileBuffer* b) {
  WordReader r(b);
  Layout l;
  bool ok = ReadHead(&r, &l);
  HbSeek(b, 0, 0);
  return ok ? 1 : 0;
}

// Returns 1 when the slot is filled. The first pass touches only the buffer, so a file refused
// there leaves the slot as it was.
int RDCD2(FileBuffer* b, int16_t slot) {
  WordReader r(b);
  Layout l;
  if (!ReadHead(&r, &l)) return 0;
  const int n = l.atoms;
  HmTrace("RDCD2: nAtom %d", n);
  std::vector<uint8_t> skipped(static_cast<size_t>(n), 0);
  r.Skip(4L * n);
  int atoms = 0;
  for (int i = 0; i < n; ++i) {
    // A flag byte of 0 marks a record that gives no atom; it still holds its place in the blocks
    // and in the numbering.
    skipped[static_cast<size_t>(i)] = r.Byte() == 0;
    atoms += !skipped[static_cast<size_t>(i)];
  }
  if (l.version != 'J') r.Skip(2L * n);
  for (int i = 0; i < n; ++i) r.Skip(r.Byte());
  int bond_records = r.Word();
  HmTrace("RDCD2: nBond %d", bond_records);
  int bonds = 0;
  for (int i = 0; i < bond_records && !r.ended(); ++i) {
    // A bond record has 6 bytes and the last is its display; 255 marks one that is left out, in
    // both passes.
    r.Skip(5);
    bonds += r.Byte() != 255;
  }
  SkipExtraPairs(&r, l.version);
  HmTrace("RDCD2: nSym %d", r.Word());
  if (r.ended()) return fyfmt::FailCutShort();
  if (bond_records < 0) return fyfmt::FailDamaged();

  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  // NewAtom and NewBond raise these counts before they fill a record, so both must start at 0.
  h->atom_count = 0;
  h->bond_count = 0;
  h->line_width = 5;

  r.Seek(l.positions);
  for (int i = 0; i < n; ++i) {
    int y = r.Word(), x = r.Word();
    if (skipped[static_cast<size_t>(i)]) continue;
    HmTrace("RDCD2: atom %d", i + 1);
    // The key is the record's number, not the atom's. With record 2 skipped, record 3 becomes atom
    // 2 but keeps key 3, and labels and bonds still find it.
    fyfmt::chemdraw::NewAtom(slot, i + 1, x, y);
  }
  r.Seek(l.Labels());
  for (int i = 0; i < n; ++i) {
    int length = r.Byte();
    std::string text;
    for (int k = 0; k < length; ++k) text.push_back(static_cast<char>(r.Byte()));
    if (length == 0 || skipped[static_cast<size_t>(i)]) continue;
    HmTrace("RDCD2: atom label %d", i + 1);
    if (int a = QvxFindAtomKey(slot, static_cast<uint16_t>(i + 1))) {
      fyfmt::chemdraw::ApplyLabel(QvxAtom(slot, a), text.c_str());
    }
  }
  bond_records = r.Word();
  for (int i = 0; i < bond_records && !r.ended(); ++i) {
    int first = r.Word(), second = r.Word();
    int order = r.Byte(), display = r.Byte();
    if (display == 255) continue;
    HmTrace("RDCD2: bond %d", i + 1);
    uint16_t type = order == 2 ? 2 : order == 3 ? 4 : 1;
    bool swap = false;
    uint16_t stereo = type == 1 ? Stereo(display, &swap) : 0;
    if (swap) std::swap(first, second);
    fyfmt::chemdraw::NewBond(slot, first, second, type, stereo);
  }
  SkipExtraPairs(&r, l.version);
  ReadSymbols(&r, slot);
  SkipExtraLists(&r, l.version);
  if (r.ended()) return fyfmt::FailCutShort();

  // Captions come last; the end of the data ends them as a count of 0.
  for (;;) {
    int count = r.Word();
    if (r.ended()) break;
    HmTrace("RDCD2: nChr %d", count);
    if (count == 0 || (count < 0 && l.version != 'Y')) break;
    ReadCaption(&r, l.version, count, slot);
  }

  HmTrace("RDCD2: Finish");
  if (QvxGetExpandAliases()) fyfmt::ExpandAliasLabels(slot, kAtomNoHydrogens);
  QvxFlipVertical(slot);
  QvxRemoveHydrogens(slot);
  QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
  HmTrace("RDCD2: return");
  return 1;
}
