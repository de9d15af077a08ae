// ChemDraw clipboard image: the signature search and the reader. The image
// is read twice, once to count atoms and bonds, then to fill the slot.
// Data that ends before the structure does is refused whole: a structure
// cut short would pass for a different one.
#include <cstring>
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
#include "converter/store/mol_store.h"

using fyfmt::chemdraw::CaptionRun;
using fyfmt::chemdraw::WordReader;

namespace {

constexpr int kEnd = -1;

// Both signatures are matched side by side; a byte that breaks a match
// starts that pattern over without being tried as its first byte.
template <typename NextByte>
long FindSignature(NextByte next) {
  static const uint8_t kChmd[] = {'C', 'H', 'M', 'D', 0, 0, 'S', 'T'};
  static const uint8_t kDmhc[] = {'D', 'M', 'H', 'C', 0, 0};
  size_t a = 0, b = 0;
  long pos = 0;
  for (int c; (c = next()) >= 0; ++pos) {
    a = c == kChmd[a] ? a + 1 : 0;
    b = c == kDmhc[b] ? b + 1 : 0;
    if (a == sizeof kChmd) return pos + 1 - static_cast<long>(sizeof kChmd);
    if (b == sizeof kDmhc) return pos + 1 - static_cast<long>(sizeof kDmhc);
  }
  return -1;
}

int Version(WordReader* r, uint32_t start) {
  r->Seek(start);
  if (r->Byte() == 'D') return 3;
  // "CHMD": the byte after the first R tells.
  while (!r->ended()) {
    if (r->Byte() == 'R') return r->Byte() == 'G' ? 3 : 2;
  }
  return 2;
}

// Counts the records of a list that ends in an end marker; `words` is the
// record length after its first word.
long CountRecords(WordReader* r, int words) {
  long n = 0;
  while (!r->ended() && r->Word() != kEnd) {
    r->Skip(2L * words);
    ++n;
  }
  return n;
}

long CountBonds(WordReader* r, int version) {
  long n = 0;
  while (!r->ended() && r->Word() != kEnd) {
    r->Skip(version == 3 ? 6 : 4);
    ++n;
  }
  return n;
}

void SkipGraphicsCounting(WordReader* r, int version) {
  if (version == 3 && r->Word() >= 0) {
    r->SkipToEndMarker();
    r->SkipToEndMarker();
  }
  r->SkipToEndMarker();
}

void ReadGraphics(WordReader* r, int version, int16_t slot) {
  bool any = false;
  for (int code; !r->ended() && (code = r->Word()) != kEnd;) {
    any = true;
    r->Word();
    int y1 = r->Word(), x1 = r->Word(), y2 = r->Word(), x2 = r->Word();
    if (version == 3) r->Skip(4);
    using fyfmt::chemdraw::ReadCoord;
    fyfmt::chemdraw::AddSymbol(slot, code, ReadCoord(x1), ReadCoord(y1), ReadCoord(x2), ReadCoord(y2));
  }
  if (version == 3) {
    r->SkipToEndMarker();
    if (any) r->SkipToEndMarker();
  }
}

// The labels; false when the data ends inside one.
bool ReadLabels(WordReader* r, int16_t slot) {
  for (int atom; !r->ended() && (atom = r->Word()) != kEnd;) {
    r->Byte();  // label kind
    int n = r->Byte();
    std::string text;
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>(r->Byte()));
    if (n & 1) r->Byte();
    if (r->ended()) return false;
    int a = atom >= 0 ? QvxFindAtomKey(slot, static_cast<uint16_t>(atom + 1)) : 0;
    if (a > 0 && !text.empty()) {
      fyfmt::chemdraw::ApplyLabel(QvxAtom(slot, a), text.c_str());
    }
  }
  return !r->ended();
}

void ReadCaption(WordReader* r, int version, int length, int16_t slot) {
  r->Word();  // style table length
  int count = r->Word();
  std::vector<CaptionRun> runs;
  for (int k = 0; k < count && !r->ended(); ++k) {
    CaptionRun run{};
    if (version == 3) {
      // Start, font, size, face, colour: the order the writer uses.
      run.start = r->Word();
      run.font = r->Word();
      run.size = r->Word();
      run.face = r->Word();
      r->Word();
    } else {
      run = fyfmt::chemdraw::ReadTenWordRun(r);
    }
    if (k < fyfmt::chemdraw::kCaptionRuns) runs.push_back(run);
  }
  int y = r->Word(), x = r->Word();
  r->Word();
  if (version == 3) {
    r->Skip(18);
    int k = r->Word();
    if (k > 0) r->Skip(2L * k);
  }
  std::string chars;
  for (int i = 0; i < length && !r->ended(); ++i) {
    int c = r->Byte();
    if (i < fyfmt::chemdraw::kCaptionChars) chars.push_back(static_cast<char>(c));
  }
  if (length & 1) r->Byte();
  if (r->ended()) return;
  using fyfmt::chemdraw::ReadCoord;
  fyfmt::chemdraw::AddCaption(slot, ReadCoord(x), ReadCoord(y), chars, runs, 600, true);
}

void ReadBoxesAndCaptions(WordReader* r, int version, int16_t slot) {
  int length = r->Word();
  if (version == 3) {
    while (length < 0 && !r->ended()) {
      r->Word();
      int runs = r->Word();
      r->Skip(2L * (5L * runs + 12));
      int m = r->Word();
      if (m > 0) r->Skip(2L * m);
      length = r->Word();
    }
    if (length == 0) return;
  } else if (length < 0) {
    return;
  }
  while (!r->ended()) {
    ReadCaption(r, version, length, slot);
    length = r->Word();
    if (length <= 0) return;
  }
}

}  // namespace

int QvxBufferIsCDP(FileBuffer* b) {
  HbSeek(b, 0, 0);
  long at = FindSignature([b] { return HbGetByte(b); });
  return at < 0 ? 0 : static_cast<int>(at + 1);
}

int QvxFindCDPInMetafile(const uint8_t* data, uint32_t size, uint32_t* offset, uint32_t* length) {
  uint32_t i = 0;
  long at = FindSignature([&] { return i < size ? static_cast<int>(data[i++]) : -1; });
  if (offset) *offset = at < 0 ? 0 : static_cast<uint32_t>(at);
  if (length) *length = 5000;
  return at >= 0;
}

int QvxReadCDPBuffer(FileBuffer* b, int16_t slot) {
  int found = QvxBufferIsCDP(b);
  if (!found) return 0;
  WordReader r(b);
  const uint32_t start = static_cast<uint32_t>(found - 1);
  const int version = Version(&r, start);

  r.Seek(start);
  r.SkipToEndMarker();
  SkipGraphicsCounting(&r, version);
  long atoms = CountRecords(&r, version == 3 ? 3 : 1);
  if (version == 3 && atoms > 0) r.SkipToEndMarker();
  long bonds = CountBonds(&r, version);
  if (r.ended()) return fyfmt::FailCutShort();
  if (atoms + 1 > QvxMaxAtoms(1) || bonds + 1 > QvxMaxBonds(1)) return 0;
  if (!QvxMem(slot, 1, static_cast<int32_t>(atoms + 1), static_cast<int32_t>(bonds + 1))) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;

  r.Seek(start);
  r.SkipToEndMarker();
  ReadGraphics(&r, version, slot);
  for (long i = 0; i < atoms; ++i) {
    int y = static_cast<int>(r.UWord()), x = static_cast<int>(r.UWord());
    if (version == 3) r.Skip(4);
    fyfmt::chemdraw::NewAtom(slot, static_cast<int>(i + 1), x, y);
  }
  r.Word();
  if (version == 3 && atoms > 0) r.SkipToEndMarker();
  for (long i = 0; i < bonds; ++i) {
    int first = static_cast<int>(r.UWord()), second = static_cast<int>(r.UWord());
    int order = r.Byte(), display = r.Byte();
    if (version == 3) r.Word();
    if (display == 255) continue;
    uint16_t type = order == 1 ? 1 : order == 2 ? 2 : order == 3 ? 4 : 0;
    uint16_t stereo = 0;
    if (type == 1) {
      static const uint16_t kStereo[] = {0, 0, 1, 10, 4, 0, 7, 3, 0, 6};
      stereo = display < 10 ? kStereo[display] : 0;
    }
    fyfmt::chemdraw::NewBond(slot, first, second, type, stereo);
  }
  r.Word();
  if (version == 3 && bonds > 0) r.SkipToEndMarker();
  r.SkipToEndMarker();
  if (!ReadLabels(&r, slot)) return fyfmt::FailCutShort();
  // The captions come last: data that ends among them keeps the whole
  // structure and the captions read so far.
  ReadBoxesAndCaptions(&r, version, slot);

  if (QvxGetExpandAliases()) fyfmt::ExpandAliasLabels(slot, kAtomNoHydrogens);
  QvxFlipVertical(slot);
  QvxRemoveHydrogens(slot);
  QvxMoveHiddenLast(slot);
  QvxMoveToOrigin(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxCountElements(slot);
  QvxPerceiveAromatic(slot);
  return 1;
}
