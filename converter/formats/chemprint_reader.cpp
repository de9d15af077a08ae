// ChemPrint reader. The file is walked twice: once to count atoms and bonds
// (label blocks lie between the atom lines), then to fill the slot. A file
// that ends inside its atom, bond or text blocks is refused whole, since a
// part of a drawing read as the whole would be a different structure.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/read_failure.h"
#include "converter/formats/chemprint.h"
#include "converter/formats/post_read.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"

namespace {

constexpr int kLineChars = 255;
constexpr int kMaxFields = 16;
constexpr uint16_t kAliasFlag = 0x100;

struct Lines {
  std::vector<std::string> text;
  size_t at = 0;
  bool Next(std::string* out) {
    if (at >= text.size()) return false;
    *out = text[at++];
    return true;
  }
  bool Skip(long n) {
    if (n < 0 || static_cast<size_t>(n) > text.size() - at) return false;
    at += static_cast<size_t>(n);
    return true;
  }
};

// Field n (from 1) as an integer; `keep` when the line has fewer fields.
long Field(const std::string& line, int n, long keep) {
  fyfmt::TextField f[kMaxFields];
  int count = fyfmt::SplitFields(line.c_str(), f, kMaxFields);
  if (n > count) return keep;
  return fyfmt::LeadingInt(std::string(f[n - 1].begin, static_cast<size_t>(f[n - 1].length)).c_str());
}

// Whether every field of a line of numbers is a whole number (a sign and
// digits), and how many fields it has. A changed byte in a number ("~"),
// or a line joined to the next, leaves a field that is none.
bool Numbers(const std::string& line, int* count = nullptr) {
  fyfmt::TextField f[kMaxFields];
  int n = fyfmt::SplitFields(line.c_str(), f, kMaxFields);
  for (int k = 0; k < n; ++k) {
    int i = f[k].begin[0] == '-' || f[k].begin[0] == '+' ? 1 : 0;
    if (i >= f[k].length) return false;
    for (; i < f[k].length; ++i) {
      if (f[k].begin[i] < '0' || f[k].begin[i] > '9') return false;
    }
  }
  if (count) *count = n;
  return n > 0;
}

// A count line holds its one number: a count line of several is a line
// that a joined line end moved into its place.
bool Count(const std::string& line) {
  int n = 0;
  return Numbers(line, &n) && n == 1;
}

// Positions the reader just past the version line; 0 (v2), 1 (v3), -1 none.
int FindVersion(Lines* l) {
  l->at = 0;
  std::string s;
  while (l->Next(&s)) {
    if (s.compare(0, 4, "[V2]") == 0) return 0;
    if (s.compare(0, 4, "[V3]") == 0) return 1;
  }
  return -1;
}

// Skips one atom block, keeping the label count across lines that lack it.
// Its atom line and its counts must be numbers (*damaged otherwise).
bool SkipAtom(Lines* l, int label_field, long* labels, bool* damaged) {
  std::string s;
  if (!l->Next(&s)) return false;
  if (!Numbers(s)) *damaged = true;
  *labels = Field(s, label_field, *labels);
  if (*labels <= 0) return true;
  if (!l->Skip(1) || !l->Next(&s)) return false;
  if (!Count(s)) *damaged = true;
  for (long n = Field(s, 1, 0); n > 0 && !*damaged; --n) {
    if (!l->Next(&s)) return false;
    if (!Count(s)) *damaged = true;
    if (!l->Skip(1)) return false;
  }
  return true;
}

// One text line as character/style pairs (text objects) or plain characters
// (labels, styles dropped). The style carries over to the next line.
void Unescape(const std::string& s, bool styled, uint8_t* style, std::string* out) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '@') {
      out->push_back(c);
      if (styled) out->push_back(static_cast<char>(*style));
      continue;
    }
    if (++i >= s.size()) break;
    char e = s[i];
    if (e == '@') {
      out->push_back('@');
      if (styled) out->push_back(static_cast<char>(*style));
    } else if (e == 'G') {
      size_t close = s.find('@', i + 1);
      i = close == std::string::npos ? s.size() : close + 1;
    } else if (styled) {
      static const char kOn[] = "ACEIK", kOff[] = "BDFJL";
      static const uint8_t kBit[] = {0x20, 0x10, 0x40, 0x80, 0x08};
      for (int k = 0; k < 5; ++k) {
        if (e == kOn[k]) *style = static_cast<uint8_t>(*style | kBit[k]);
        if (e == kOff[k]) *style = static_cast<uint8_t>(*style & ~kBit[k]);
      }
    }
  }
}

void ApplyLabel(AtomRec* a, const std::string& text) {
  uint16_t code = text.size() <= 3 ? QvxSymbolCode(text.c_str()) : 0;
  if (code) {
    a->atom_code = code;
    return;
  }
  std::snprintf(a->label, sizeof a->label, "%s", text.c_str());
  a->atom_flags = kAliasFlag;
}

struct BondCode {
  uint16_t type, stereo;
};
BondCode BondFromCode(long code) {
  static const BondCode kTable[] = {{1, 0}, {1, 0}, {2, 0}, {4, 0}, {2, 0}, {2, 0},
                                    {1, 4}, {1, 3}, {1, 1}, {1, 0}, {1, 7}, {1, 6}};
  if (code < 0 || code > 11) return {1, 0};
  return kTable[code];
}

bool ReadTexts(Lines* l, int16_t slot) {
  std::string s;
  if (!l->Next(&s)) return true;  // no text part: the structure is whole
  long count = Field(s, 1, 0);
  for (long t = 0; t < count; ++t) {
    if (!l->Next(&s)) return false;
    int32_t x = fyfmt::StoreCoord(static_cast<double>(Field(s, 1, 0)), 32);
    int32_t y = fyfmt::StoreCoord(-static_cast<double>(Field(s, 2, 0)), 32);
    if (!l->Next(&s)) return false;
    long n = Field(s, 1, 0);
    std::string pairs;
    uint8_t style = 0;
    for (long i = 0; i < n; ++i) {
      if (!l->Skip(1) || !l->Next(&s)) return false;
      if (i > 0) {
        pairs.push_back('\r');
        pairs.push_back(static_cast<char>(style));
      }
      Unescape(s, true, &style, &pairs);
    }
    pairs.append(2, '\0');
    QvxGraphicBegin(slot, kGraphicText);
    QvxGraphicPoints(x, y, x, y);
    QvxGraphicProperty(17, 240);
    QvxGraphicProperty(18, 12);
    if (QvxGraphicText(static_cast<int32_t>(pairs.size()))) {
      QvxGraphicTextData(pairs.data(), static_cast<int32_t>(pairs.size()));
    }
    QvxGraphicEnd();
  }
  return true;
}

}  // namespace

int ChpRead(FileBuffer* b, int16_t slot) {
  Lines l;
  char buf[kLineChars + 1];
  HbSeek(b, 0, 0);
  while (HbReadLine(b, buf, kLineChars) >= 0) l.text.emplace_back(buf);
  int version = FindVersion(&l);
  if (version < 0) return 0;
  const int label_field = version ? 8 : 6;
  std::string s;
  if (!l.Next(&s)) return fyfmt::FailCutShort();
  long atoms = Field(s, 1, 0);
  if (atoms <= 0 || !Count(s)) return fyfmt::FailDamaged();
  if (static_cast<size_t>(atoms) > l.text.size()) return fyfmt::FailCutShort();
  long labels = 0;
  bool damaged = false;
  for (long i = 0; i < atoms; ++i) {
    if (!SkipAtom(&l, label_field, &labels, &damaged)) return fyfmt::FailCutShort();
    if (damaged) return fyfmt::FailDamaged();
  }
  if (!l.Next(&s)) return fyfmt::FailCutShort();
  long bonds = Field(s, 1, 0);
  if (bonds < 0 || !Count(s)) return fyfmt::FailDamaged();
  // Bond lines are numbers, each line as many as the first: a changed byte
  // that splits or joins a field, or a line end joined, changes the count.
  int bond_fields = 0;
  for (long i = 0; i < bonds; ++i) {
    if (!l.Next(&s)) return fyfmt::FailCutShort();
    int n = 0;
    if (!Numbers(s, &n) || n < 3 || (i > 0 && n != bond_fields)) return fyfmt::FailDamaged();
    bond_fields = n;
  }
  MolHeader* h = fyfmt::OpenCountedSlot(slot, atoms, bonds);
  if (!h) return 0;
  FindVersion(&l);
  l.Skip(1);
  labels = 0;
  for (long i = 0; i < atoms; ++i) {
    l.Next(&s);
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    *a = AtomRec{};
    a->atom_code = kCodeC;
    a->x = fyfmt::StoreCoord(static_cast<double>(Field(s, 1, 0)), 32);
    a->y = fyfmt::StoreCoord(-static_cast<double>(Field(s, 2, 0)), 32);
    a->z = fyfmt::StoreCoord(static_cast<double>(Field(s, 3, 0)), 32);
    labels = Field(s, label_field, labels);
    if (labels <= 0) continue;
    l.Skip(1);
    l.Next(&s);
    long n = Field(s, 1, 0);
    for (long k = 0; k < n; ++k) {
      l.Skip(1);
      l.Next(&s);
      std::string text;
      uint8_t style = 0;
      Unescape(s, false, &style, &text);
      // A label is a symbol or formula: an empty one, or one with a blank
      // or a control character, is a changed byte or a joined line.
      if (text.empty()) return fyfmt::FailDamaged();
      for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ') return fyfmt::FailDamaged();
      }
      ApplyLabel(a, text);
    }
  }
  l.Next(&s);
  for (long i = 0; i < bonds; ++i) {
    l.Next(&s);
    long a1 = Field(s, 1, 0) + 1, a2 = Field(s, 2, 0) + 1;
    // A bond to an atom the file does not have, or to itself, is no bond.
    if (a1 < 1 || a2 < 1 || a1 > atoms || a2 > atoms || a1 == a2) continue;
    if (h->bond_count >= QvxSlot(slot)->bond_capacity) break;
    BondRec* r = QvxBond(slot, ++h->bond_count);
    *r = BondRec{};
    r->atom1 = static_cast<uint16_t>(a1);
    r->atom2 = static_cast<uint16_t>(a2);
    BondCode c = BondFromCode(Field(s, 3, 1));
    r->bond_type = c.type;
    r->bond_stereo = c.stereo;
  }
  if (!ReadTexts(&l, slot)) return fyfmt::FailCutShort();
  // A label the writer gave a heteroatom ("OH", "NH2", "N+") is that atom,
  // not a carbon carrying a label.
  fyfmt::SettleOneAtomLabels(slot, true);
  if (QvxGetExpandAliases()) fyfmt::ExpandAliasLabels(slot, 0);
  return fyfmt::FinishRead(slot, fyfmt::kReadMoveHidden);
}
