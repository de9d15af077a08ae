// MPG reader: the record layout of version 5.0 and later and the older
// list layout. Every walk stops at the end of the data.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/read_failure.h"
#include "converter/formats/mpg.h"
#include "converter/formats/post_read.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "platform/byte_order.h"

namespace {
// Turns the bytes of a drawing into a molecule in a store slot. QvxReadMPG takes the version from
// the header, and Walk flattens either layout into one list of items. Bonds then create atoms at
// their ends through QvxMPGAtomAt, and texts label the atom found at their point. Items are
// handled in file order, so a text meets only atoms of bonds that came before it; texts naming an
// unbonded atom wait until the list is done. File coordinates are multiplied by 50 to give store
// units.
constexpr int kRecordHeader = 92;
constexpr int kListHeader = 140;

// Indexed by the low five bits of a character whose high bit is set; a zero entry means the
// character stays as it is. Walk checks the index against 28, since five bits reach 31.
const char kOldChars[28] = {0,   'a', 'b', 'x', 'D', 'e', 'w', 'c', 0,   0,   0,   0,   'l', 'm',
                            'v', 'z', 'p', 0,   'r', 's', 't', 'u', 0,   0,   'q', 0,   'f', 0};

// Reads exactly n bytes; false when the data ends first.
// An atom label as the writer builds it: a raised mass ("\x02" 1 "\x02" 3
// before "C"), the symbol, and a raised charge ("\x02" 1, or "\x02" "-"
// "\x02" 1). False when the text is not of that shape or its symbol is no
// element: it is then a label of its own.
struct RaisedLabel {
  uint16_t code = 0;
  int mass = 0, charge = 0;
};
// Reads left to right: mass digits, symbol up to the next marker, then an optional charge that
// must end the text. "\x02" 1 "\x02" 3 "C" gives mass 13 and no charge; "O\x02-\x02" 1 gives
// charge -1. A bare symbol passes too, with mass and charge 0. The result may be partly filled
// when false is returned, so callers go by the return value.
bool ParseRaisedLabel(const std::string& text, RaisedLabel* out) {
  size_t i = 0;
  std::string mass;
  auto digits = [&](std::string* into) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') into->push_back(text[i++]);
    return i > start;
  };
  while (i + 1 < text.size() && text[i] == '\x02' && text[i + 1] >= '0' && text[i + 1] <= '9') {
    ++i;
    digits(&mass);
  }
  size_t symbol_start = i;
  while (i < text.size() && text[i] != '\x02') ++i;
  const std::string symbol = text.substr(symbol_start, i - symbol_start);
  int charge = 0;
  if (i < text.size()) {
    ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (negative) {
      ++i;
      if (i < text.size() && text[i] == '\x02') ++i;
    }
    std::string number;
    // At least one digit is required and nothing may follow it. The limit of two digits also keeps
    // std::stoi in range.
    if (!digits(&number) || i != text.size() || number.size() > 2) return false;
    charge = std::stoi(number) * (negative ? -1 : 1);
  }
  if (symbol.empty() || symbol.size() > 3 || mass.size() > 3) return false;
  uint16_t code = QvxElementCode(symbol.c_str());
  if (!code) return false;
  out->code = code;
  out->mass = mass.empty() ? 0 : std::stoi(mass);
  out->charge = charge;
  // The mass ends up in a uint8_t, so 256 to 999 are refused here although they have only three
  // digits.
  return out->mass <= 255;
}

// The atom of a raised label, when the text is one.
bool ApplyRaisedLabel(AtomRec* atom, const std::string& text) {
  RaisedLabel raised;
  if (!ParseRaisedLabel(text, &raised)) return false;
  atom->atom_code = raised.code;
  atom->mass = static_cast<uint8_t>(raised.mass);
  QvxSetCharge(atom, raised.charge);
  atom->atom_flags |= kAtomTerminalLabel;
  return true;
}

// A text that names one atom of an element (not a residue, a pseudo atom
// or a word that merely begins like one), with a raised charge or mass.
bool LoneAtomText(const std::string& text) {
  auto element = [](uint16_t code) { return !(code & 0x8000) || (code & 0x7FFF) <= 105; };
  uint16_t code = QvxSymbolCode(text.c_str());
  if (code) {
    // The code is turned back into its symbol and compared with the whole text, so a text that
    // matched an element only loosely is refused.
    char symbol[4] = {0};
    AtomRec probe{};
    probe.atom_code = code;
    QvxElementSymbol(&probe, symbol);
    return element(code) && text == symbol;
  }
  RaisedLabel raised;
  return ParseRaisedLabel(text, &raised) && element(raised.code);
}

// The length is checked before reading, so a failed call consumes nothing and leaves the output
// bytes as they were.
bool Get(FileBuffer* b, int n, uint8_t* out) {
  if (HbLength(b) - HbTell(b) < static_cast<uint32_t>(n)) return false;
  HbRead(b, n, out);
  return true;
}

// A NUL-terminated text; false when the data ends before the NUL.
bool GetText(FileBuffer* b, std::string* text) {
  text->clear();
  for (;;) {
    int c = HbGetByte(b);
    if (c < 0) return false;
    if (c == 0) return true;
    text->push_back(static_cast<char>(c));
  }
}

int16_t S16(const uint8_t* p) { return voka::GetLE16s(p); }

// One shape for all kinds, in file units. A text uses only x1 and y1 as its anchor; cx and cy are
// filled for graphics alone.
struct Item {
  enum Kind { kBond, kText, kGraphic } kind;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, cx = 0, cy = 0;
  uint16_t bond_type = 0, bond_stereo = 0, graphic = 0;
  std::string text;
};

// All items of the file in file order; false when the data ends before the
// record or the empty entry that closes each list (a cut-off file).
bool Walk(FileBuffer* b, int version, std::vector<Item>* out) {
  std::vector<Item>& items = *out;
  if (version >= 50) {
    HbSeek(b, 0, kRecordHeader);
    uint8_t head[12];
    while (Get(b, 12, head)) {
      int type = voka::GetLE16(head);
      if (type == 32 || type == 0) return true;
      if (type == 1 || type == 2) {
        // The body follows the 12-byte head, so its offsets are those of the whole record less 12:
        // the bond type the writer puts in byte 20 is body[8] here.
        uint8_t body[18];
        if (!Get(b, 18, body)) return false;
        Item it;
        it.kind = type == 1 ? Item::kBond : Item::kGraphic;
        it.x1 = S16(body + 0);
        it.y1 = S16(body + 2);
        it.x2 = S16(body + 4);
        it.y2 = S16(body + 6);
        if (type == 1) {
          it.bond_type = body[8];
          it.bond_stereo = body[9];
        } else {
          it.graphic = voka::GetLE16(body + 8);
          it.cx = S16(body + 12);
          it.cy = S16(body + 14);
        }
        items.push_back(it);
      } else if (type == 16) {
        uint8_t body[8];
        if (!Get(b, 8, body)) return false;
        Item it;
        it.kind = Item::kText;
        it.x1 = S16(head + 6);
        it.y1 = S16(head + 8);
        if (!GetText(b, &it.text)) return false;
        items.push_back(it);
      }
    }
    // The data ran out before a record of type 0 or 32, so the items collected so far are not to
    // be trusted as complete.
    return false;
  }
  HbSeek(b, 0, kListHeader);
  uint8_t rec[32];
  for (;;) {
    if (!Get(b, 32, rec)) return false;
    if (rec[0] == 0) break;
    int c = S16(rec + 2), s = S16(rec + 4);
    // The entry has been consumed in full, so skipping it leaves the position at the next one.
    if (c >= 16 || s == 5) continue;
    Item it;
    it.kind = Item::kBond;
    it.bond_type = c == 9 ? 16 : static_cast<uint16_t>(c & 0xFF);
    it.bond_stereo = static_cast<uint16_t>(s & 0xFF);
    it.x1 = S16(rec + 8);
    it.y1 = S16(rec + 10);
    it.x2 = S16(rec + 12);
    it.y2 = S16(rec + 14);
    items.push_back(it);
  }
  // The text list may end with the data, but not inside an entry.
  uint8_t text_rec[18];
  for (;;) {
    if (HbTell(b) == HbLength(b)) return true;
    if (!Get(b, 18, text_rec)) return false;
    if (text_rec[1] == 0) return true;
    Item it;
    it.kind = Item::kText;
    it.x1 = S16(text_rec + 14);
    it.y1 = S16(text_rec + 16);
    if (!GetText(b, &it.text)) return false;
    // Only characters with the high bit set are translated, and the result keeps that bit. A byte
    // such as 0x9E gives index 30, beyond the table, and is left alone.
    if (version < 42) {
      for (char& ch : it.text) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (!(u & 0x80)) continue;
        int i = u & 0x1F;
        if (i < 28 && kOldChars[i]) ch = static_cast<char>(kOldChars[i] | 0x80);
      }
    }
    items.push_back(it);
  }
}

void AddFreeText(int16_t slot, const Item& it) {
  // Each kept character becomes two bytes, itself and a zero, and a zero pair ends the text.
  // Control characters are dropped, so "Na\x02" 1 stores three pairs and the ending one, 8 bytes.
  std::vector<uint8_t> pairs;
  for (size_t i = 0; i < it.text.size() && i < 79; ++i) {
    unsigned char c = static_cast<unsigned char>(it.text[i]);
    if (c < 32) continue;
    pairs.push_back(c);
    pairs.push_back(0);
  }
  pairs.push_back(0);
  pairs.push_back(0);
  QvxGraphicBegin(slot, 64);
  QvxGraphicPoints(50 * it.x1, 50 * it.y1, 50 * it.x1, 50 * it.y1);
  QvxGraphicProperty(17, 4000);
  QvxGraphicProperty(18, 10);
  if (QvxGraphicText(static_cast<int32_t>(pairs.size()))) {
    QvxGraphicTextData(pairs.data(), static_cast<int32_t>(pairs.size()));
  }
  QvxGraphicEnd();
}

void AddGraphic(int16_t slot, const Item& it) {
  // The high byte picks the kind for the first two cases, whatever the low byte says; the last
  // needs the exact value 0x4010. Other graphics are dropped.
  int high = it.graphic >> 8;
  if (high == 0x01) {
    QvxGraphicBegin(slot, 1);
    QvxGraphicPoints(50 * it.x1, 50 * it.y1, 50 * it.x2, 50 * it.y2);
    QvxGraphicProperty(2, 0);
    QvxGraphicProperty(4, 1);
    QvxGraphicProperty(5, 4);
    QvxGraphicEnd();
  } else if (high == 0x02) {
    // The first point lies on the circle, and its distance from the centre is the radius. Centre
    // (200, 200) and point (200, 260) give 10000 and r = 3000, hence a box from 7000 to 13000 both
    // ways.
    double cx = 50.0 * it.cx, cy = 50.0 * it.cy;
    double dx = 50.0 * it.x1 - cx, dy = 50.0 * it.y1 - cy;
    double r = std::sqrt(dx * dx + dy * dy);
    QvxGraphicBegin(slot, 17);
    QvxGraphicPoints(static_cast<int32_t>(cx - r), static_cast<int32_t>(cy - r),
                     static_cast<int32_t>(cx + r), static_cast<int32_t>(cy + r));
    QvxGraphicProperty(2, 0);
    QvxGraphicEnd();
  } else if (it.graphic == 0x4010) {
    QvxGraphicBegin(slot, 19);
    QvxGraphicPoints(50 * it.x2, 50 * it.y2, 50 * it.x1, 50 * it.y1);
    QvxGraphicEnd();
  }
}
}  // namespace

int QvxBufferIsMPG(FileBuffer* buffer) {
  HbSeek(buffer, 0, 0);
  uint8_t h[7];
  if (!Get(buffer, 7, h)) {
    HbSeek(buffer, 0, 0);
    return 0;
  }
  HbSeek(buffer, 0, 0);
  if (std::memcmp(h, "MPG", 3) != 0) return 0;
  // The low four bits of an ASCII digit are its value, so "MPG5.0" gives 5 * 10 + 0 = 50. The
  // position is back at the start on every path.
  int v = (h[3] & 0x0F) * 10 + (h[5] & 0x0F);
  return v;
}

// Ends closer than 1000 store units on both axes count as one atom, which is 20 file units: 19
// apart gives 950 and joins, 20 gives 1000 and does not. The lowest-numbered match wins; atoms are
// numbered from 1, so 0 means none.
int QvxMPGFindAtom(int16_t slot, int32_t x, int32_t y) {
  int na = QvxAtomCount(slot);
  for (int n = 1; n <= na; ++n) {
    const AtomRec* a = QvxAtom(slot, n);
    if (std::abs(a->x - x) < 1000 && std::abs(a->y - y) < 1000) return n;
  }
  return 0;
}

// Appends a carbon when no atom is near, which is why an unlabelled bond end reads as carbon. It
// does not check capacity: the caller must have reserved room for one more atom. Only the code and
// the position are set.
int QvxMPGAtomAt(int16_t slot, int32_t x, int32_t y) {
  int n = QvxMPGFindAtom(slot, x, y);
  if (n) return n;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = static_cast<uint16_t>(h->atom_count + 1);
  AtomRec* a = QvxAtom(slot, h->atom_count);
  a->atom_code = kCodeC;
  a->x = x;
  a->y = y;
  return h->atom_count;
}

int QvxReadMPG(FileBuffer* buffer, int16_t slot) {
  int expand = QvxGetExpandAliases();
  uint8_t head[kRecordHeader];
  HbSeek(buffer, 0, 0);
  if (!Get(buffer, kRecordHeader, head)) return fyfmt::FailCutShort();
  int version = (head[3] - 48) * 10 + (head[5] - 48);
  std::vector<Item> items;
  if (!Walk(buffer, version, &items)) return fyfmt::FailCutShort();
  int n = 0;
  for (const Item& it : items) n += it.kind == Item::kBond;
  // A bond adds at most two atoms, so 2 * n covers all bond ends even when none are shared; a ring
  // of six reserves 12 and uses 6. A drawing without bonds still asks for one of each.
  if (!QvxMem(slot, 1, n > 0 ? 2 * n : 1, n > 0 ? n : 1)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = h->bond_count = h->group_count = 0;
  int extra = 0;
  // Points into items, which is not changed after Walk, so the pointers stay valid.
  std::vector<const Item*> lone;
  for (const Item& it : items) {
    if (it.kind == Item::kBond) {
      int a1 = QvxMPGAtomAt(slot, 50 * it.x1, 50 * it.y1);
      int a2 = QvxMPGAtomAt(slot, 50 * it.x2, 50 * it.y2);
      if (a1 == a2) continue;  // a bond too short to have two ends
      h->bond_count = static_cast<uint16_t>(h->bond_count + 1);
      BondRec* b = QvxBond(slot, h->bond_count);
      std::memset(b, 0, sizeof *b);
      b->atom1 = static_cast<uint16_t>(a1);
      b->atom2 = static_cast<uint16_t>(a2);
      b->bond_type = it.bond_type;
      b->bond_stereo = it.bond_stereo;
    } else if (it.kind == Item::kText) {
      // A text of the older layout that finds no atom is dropped; from version 5.0 on it is kept
      // as a lone atom or a free text.
      int a = QvxMPGFindAtom(slot, 50 * it.x1, 50 * it.y1);
      if (a && !expand) {
        AtomRec* atom = QvxAtom(slot, a);
        // The order matters: a known symbol first, then a raised label, and only then an alias.
        // Texts of older versions go straight to the alias.
        uint16_t code = version >= 50 ? QvxSymbolCode(it.text.c_str()) : 0;
        if (code) {
          atom->atom_code = code;
          atom->atom_flags |= kAtomTerminalLabel;
        } else if (version >= 50 && ApplyRaisedLabel(atom, it.text)) {
          // A charged or isotope atom keeps its element, charge and mass.
        } else {
          atom->atom_flags |= kAtomAlias;
          std::memset(atom->label, 0, sizeof atom->label);
          int k = 0;
          for (char ch : it.text) {
            if (static_cast<unsigned char>(ch) >= 32 && k < 18) atom->label[k++] = ch;
          }
        }
      } else if (a) {
        QvxAliasParse(it.text.c_str());
        QvxAliasOrder(0);
        int c = QvxAliasFlatten();
        // One of the c atoms takes the place of the atom already drawn, so a count of 4 needs room
        // for 3 more. A count of 1 is inserted at once; larger ones become groups that are
        // expanded after all items are read.
        extra += c - 1;
        if (c == 1) {
          QvxAliasInsert(slot, a);
        } else if (c > 1 && QvxGroupGrow(slot, 1)) {
          h->group_count = static_cast<uint16_t>(h->group_count + 1);
          GroupRec* g = QvxGroup(slot, h->group_count);
          std::memset(g, 0, sizeof *g);
          std::snprintf(g->label, sizeof g->label, "%.39s", it.text.c_str());
          g->atom = static_cast<uint16_t>(a);
        }
      } else if (version >= 50) {
        if (LoneAtomText(it.text)) {
          lone.push_back(&it);  // an ion or atom drawn without bonds
        } else {
          AddFreeText(slot, it);
        }
      }
    } else if (version >= 50) {
      AddGraphic(slot, it);
    }
  }
  // An atom's text on no bond end (Na+ beside a carboxylate) is that atom,
  // standing alone; a drawing's caption is never a bare element symbol.
  for (const Item* it : lone) {
    // The place may have been taken by a bond later in the file or by an earlier lone text. That
    // atom keeps its label and this text becomes a free one.
    if (QvxMPGFindAtom(slot, 50 * it->x1, 50 * it->y1)) {
      AddFreeText(slot, *it);
      continue;
    }
    // The first reservation counted bond ends only, so lone atoms make their own room, eight at a
    // time.
    if (h->atom_count >= QvxSlot(slot)->atom_capacity && !QvxMemGrow(slot, 8, 0)) return 0;
    h = QvxHeader(slot);
    int a = QvxMPGAtomAt(slot, 50 * it->x1, 50 * it->y1);
    AtomRec* atom = QvxAtom(slot, a);
    if (uint16_t code = QvxSymbolCode(it->text.c_str())) {
      atom->atom_code = code;
      atom->atom_flags |= kAtomTerminalLabel;
    } else {
      ApplyRaisedLabel(atom, it->text);
    }
  }
  // Makes room for all expansions in one go, before the first group is expanded.
  if (extra > 0 && !QvxMemGrow(slot, extra, extra)) return 0;
  if (h->group_count) {
    for (int g = 1; g <= h->group_count; ++g) {
      GroupRec* rec = QvxGroup(slot, g);
      int bonds[1];
      if (QvxAtomBonds(slot, rec->atom, bonds, 1) > 0) rec->bond = static_cast<uint16_t>(bonds[0]);
      // The label is copied out and ended by force, so the expansion does not read its text from
      // the slot it is changing.
      char label[40];
      std::memcpy(label, rec->label, sizeof label);
      label[39] = 0;
      fyfmt::ExpandAliasText(slot, rec->atom, label);
    }
    fyfmt::CleanInsertedAtoms(slot);
  }
  if (fyfmt::TooLarge(slot)) return 0;
  // The writer flips the drawing before writing, and this flip undoes it. Connections are built
  // before rings are searched, and rings before aromaticity.
  QvxFlipVertical(slot);
  QvxRemoveHydrogens(slot);
  QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}
