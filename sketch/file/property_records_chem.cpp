// Property handlers of atoms, bonds, S-groups, mol groups and the field
// records of data S-groups.
#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/residues/residue_record.h"
#include "sketch/model/sketch.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/file/sketch_file_conversions.h"
#include "sketch/file/sketch_file_symbols.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/view/display_units.h"

#include <cstring>

namespace {

// Query and display settings of an atom that only the file and the
// dialogs use, kept in the atom's first extra word.
constexpr uint32_t kAtomTplAttach = 0x20;  // slot flag

// A byte property is written only when it is set; the file stores it with
// the offset that keeps negative values (charges, mass differences) positive.
void PackByteIfSet(int tag, int32_t value, int32_t offset) {
  // The zero test looks at the value before the offset is added, so a missing record stands for
  // zero. With the charge offset of 16 a charge of -1 is packed as 15, and ReadAtom gets -1 back
  // from 15 - 16; the offsets on both sides must stay equal.
  if (value == 0) return;
  PackTag(tag);
  PackByte(value + offset);
}

// The symbol written for an element or kind; null when it has none.
const char* KindSymbol(int32_t kind, char* buf) { return *AtomicNumberToSymbol(kind, buf) ? buf : nullptr; }
// Callers take only a result above zero as a known kind and otherwise leave the element alone.
int32_t SymbolKind(const char* text) { return SymbolToAtomicNumber(text); }

// R-group numbers of an R# atom; others are read and dropped.
constexpr int32_t kMaxRGroupNumber = 32;

// The mask is given unshifted: Field(w, 24, 7) returns bits 24 to 26 as a number from 0 to 7.
uint32_t Field(uint32_t w, int shift, uint32_t mask) { return (w >> shift) & mask; }
// Clears the field before storing and masks the new value, so a value that is too wide loses its
// high bits instead of spilling into the next field. With shift 4 and mask 3, a value of 5 is
// stored as 1 in bits 4 and 5.
void SetField(uint32_t* w, int shift, uint32_t mask, int32_t v) {
  *w = (*w & ~(mask << shift)) | ((static_cast<uint32_t>(v) & mask) << shift);
}

// The flag field of a byte-valued atom tag: its word, shift and mask.
struct AtomField {
  // Points into the atom's own record, so it must be used before anything resizes or replaces that
  // record.
  uint32_t* word;
  int shift;
  uint32_t mask;
};
// One table serves both directions, so WriteAtom and ReadAtom cannot disagree about where a field
// lies. The default row is the one for tag 53; a further tag sent here without its own case would
// share that field.
AtomField FieldOfTag(SkAtom* a, int32_t tag) {
  switch (tag) {
    case 38: return {&a->flags, kAtomShiftHPos, 0xF};
    case 98: return {&a->flags, kAtomShiftHShow, 3};
    case 62: return {&a->displayInfo, kAtomShiftNumberPos, 0xF};
    case 80: return {&a->flags, kAtomShiftRxnStereo, 3};
    default: return {&a->flags, kAtomShiftRGroupAtch, 3};
  }
}

// In the binary form a size taken from the stream is compared with the bytes left before anything
// is allocated or looped over. The text form has no byte count, so there only a negative size is
// refused.
bool HasBudget(int64_t bytes) { return bytes >= 0 && (IsAsciiPackMode() || bytes <= UnpackBytesLeft()); }

bool ModelSketch(Sketch* s) {
  if (s->modelState == kModel || s->modelState == kModelRotated) return true;
  SkObjSlot* p = s->parentSlot;
  (void)p;
  return false;
}

// Atoms -------------------------------------------------------------------

void WriteAtom(Sketch* s, int32_t i, int32_t tag) {
  auto* a = SkRec<SkAtom>(s, i);
  uint32_t x = a->flags;
  // Each case writes a whole record or nothing. What is left out has to match what
  // ApplyReadDefaults gives a new atom, such as carbon, an attachLen of 180, a dotWidth of 30 and
  // a numSize of 6, or the value would change on its way through the file.
  switch (tag) {
    case 22: {
      double v[3];
      SkGetAtomXYZ(s, i, v);
      PackTag(22);
      PackFloat(v[0]);
      PackFloat(v[1]);
      return;
    }
    case 78: {
      double v[3];
      SkGetAtomXYZ(s, i, v);
      // Depth is left out when it is zero, so a flat drawing carries only the x and y of tag 22.
      if (v[2] != 0) {
        PackTag(78);
        PackFloat(v[2]);
      }
      return;
    }
    case 223:
      // Original coordinates are stored only for sketches in a model state; elsewhere the drawn
      // position of tags 22 and 78 is all that is kept.
      if (ModelSketch(s)) {
        PackTag(223);
        for (double d : a->origCoords) PackFloat(d);
      }
      return;
    case 23:
      if (a->element != kElemCarbon) {
        PackTag(23);
        PackWord(a->element);
        // Only an R-group atom has a count and numbers after its element. ReadAtom decides from
        // the same element value whether they follow, so the two conditions must change together.
        if (a->element == kElemRGroup) {
          int32_t n = SkGetAtomListCount(s, i);
          PackWord(n);
          for (int32_t k = 1; k <= n; ++k) PackWord(SkGetAtomListElement(s, i, k));
        }
      }
      return;
    case 232: {
      // Both kinds of list go out as one text, which ReadAtom recognises by a leading "[" or
      // "NOT".
      if (a->element == kElemList || a->element == kElemNotList) {
        char buf[256];
        buf[0] = 0;
        SkFormatAtomList(s, i, buf, sizeof buf - 1);
        PackTag(232);
        PackString(buf);
        return;
      }
      // Neither gets a symbol record: R-group numbers travel with tag 23 and alias text with tag
      // 25.
      if (a->element == kElemRGroup || SkAtomHasAlias(s, i)) return;
      char symbol[8];
      const char* sym = KindSymbol(a->element, symbol);
      if (!sym) return;
      PackTag(232);
      PackString(sym);
      return;
    }
    case 24:
      if (a->element == kElemList || a->element == kElemNotList) {
        int32_t n = SkGetAtomListCount(s, i);
        // The count is stored in one byte, so a list longer than 255 entries is cut to its first
        // 255.
        if (n > 255) n = 255;
        PackTag(24);
        PackByte(n);
        for (int32_t k = 1; k <= n; ++k) PackWord(SkGetAtomListElement(s, i, k));
      }
      return;
    case 25: {
      if (!SkAtomHasAlias(s, i)) return;
      char buf[82];
      // A blank alias has no text to show, so the word BLANK marks it in the file; ReadAtom turns
      // the word back into an empty alias and sets the flag again.
      if (a->flags & kAtomBlankAlias)
        std::strcpy(buf, "BLANK");
      else
        SkGetAtomAlias(s, i, buf, sizeof buf);
      PackTag(25);
      PackString(buf);
      return;
    }
    case 60:
      // The bond list is stored only for residue and R-group atoms, as a count byte followed by
      // that many bond indices in list order.
      if (a->element == kElemResidue || a->element == kElemRGroup) {
        int32_t n = a->bondCount;
        PackTag(60);
        PackByte(n);
        for (int32_t k = 0; k < n; ++k) PackWord(SkAtomBondList(a)[k]);
      }
      return;
    case 26:
      PackTag(26);
      PackWord(a->number);
      return;
    case 96:
      if (a->aamapNum) {
        PackTag(96);
        PackWord(a->aamapNum);
      }
      return;
    case 27:
      PackByteIfSet(27, a->chg, 16);
      return;
    case 28:
      PackByteIfSet(28, a->rad, 0);
      return;
    case 29:
      PackByteIfSet(29, a->msdif, 19);
      return;
    case 30:
      PackByteIfSet(30, a->valence, 0);
      return;
    case 31:
      PackByteIfSet(31, a->rbcount, 3);
      return;
    case 32:
      PackByteIfSet(32, a->substcount, 3);
      return;
    case 34: if (x & kAtomH0) PackTag(34); return;
    case 35: if (x & kAtomUnsat) PackTag(35); return;
    case 36: {
      if (!a->value) return;
      char buf[82];
      SkGetAtomValueText(s, i, buf, sizeof buf);
      PackTag(36);
      PackString(buf);
      return;
    }
    case 37: {
      // An atom without display flags writes nothing, as before.
      int32_t code = SkGetAtomDisplayFlags(s, i);
      if (code != kAtomDisplayFlagsNone) {
        PackTag(37);
        PackHexWord(code);
      }
      return;
    }
    // These five tags share one shape, a tag and one byte, and differ only in the field that
    // FieldOfTag names. A zero field is not written.
    case 38: case 98: case 62: case 80: case 53: {
      AtomField f = FieldOfTag(a, tag);
      int32_t v = static_cast<int32_t>(SkAtomField(*f.word, f.shift, f.mask));
      if (v) {
        PackTag(tag);
        PackByte(v);
      }
      return;
    }
    case 79: if (x & kAtomExactChange) PackTag(79); return;
    case 208:
      if (a->marginWidth) {
        PackTag(208);
        PackWord(a->marginWidth);
      }
      return;
    case 224:
      if (a->attachLen != 180) {
        PackTag(224);
        PackWord(a->attachLen);
      }
      return;
    case 225:
      if (a->dotWidth != 30) {
        PackTag(225);
        PackWord(a->dotWidth);
      }
      return;
    case 233:
      if (a->numSize != 6) {
        PackTag(233);
        PackByte(a->numSize);
      }
      return;
    // This flag lives in the item slot and not in the atom record, unlike the flags tested through
    // x.
    case 91: if (s->items[i].flags & kAtomTplAttach) PackTag(91); return;
    case 235: if (x & kAtomCanReverse) PackTag(235); return;
    case 257:
      if (a->element == kElemRGroup && (x & kAtomAtchOrder)) {
        PackTag(257);
        PackByte(1);
      }
      return;
    case 66:
      if (x & kAtomFixedAtom) {
        PackTag(66);
        PackByte(1);
      }
      return;
    default:
      return;
  }
}

Sketch* ReadAtom(Sketch* s, int32_t i, int32_t tag) {
  auto* a = SkRec<SkAtom>(s, i);
  // Both a and x refer to the record at the address it had on entry. Cases such as 23, 25 and 78
  // therefore fetch the record again after calling functions that change the atom.
  uint32_t& x = a->flags;
  switch (tag) {
    case 22: {
      double px = UnpackFloat();
      double py = UnpackFloat();
      SkSetAtomXY(s, i, {px, py});
      return s;
    }
    case 78: {
      double v[3];
      // The record holds z alone, so x and y are taken from the atom as it stands and tag 22 must
      // have been read before. For files older than version 4 the same three values also fill
      // origCoords.
      SkGetAtomXYZ(s, i, v);
      v[2] = UnpackFloat();
      SkSetAtomXYZ(s, i, v);
      // The first formats kept no original coordinates: the drawn
      // position stands in for them.
      if (PackContext().version < 4) SketchToModelCoords(SkRec<SkAtom>(s, i)->origCoords, v);
      return s;
    }
    case 223:
      for (double& d : SkRec<SkAtom>(s, i)->origCoords) d = UnpackFloat();
      return s;
    case 23: {
      int32_t kind = UnpackWord();
      if (kind == kElemRGroup) {
        int32_t n = UnpackWord();
        // Each R-group number takes two bytes, so a count of 5 needs 10 bytes left. A negative or
        // impossible count fails the read before the loop starts.
        if (n < 0 || !HasBudget(int64_t{n} * 2)) {
          SetSketchReadFailed();
          return s;
        }
        bool list = SkNewAtomList(s, i) != 0;
        // The loop consumes all n words even if no list could be made or a number lies outside 1
        // to 32. Stopping early would leave the next tag to be read from the middle of this
        // record.
        for (int32_t k = 0; k < n; ++k) {
          int32_t number = UnpackWord();
          if (list && number >= 1 && number <= kMaxRGroupNumber) SkAddAtomListElement(s, i, number);
        }
      }
      // The element is set after the list is built, through a freshly fetched record; a kind of
      // zero or less leaves the atom as it was.
      if (kind > 0) SkRec<SkAtom>(s, i)->element = kind;
      return s;
    }
    case 232: {
      char buf[82];
      UnpackStringOrSkip(buf, 80);
      // If the list parser rejects the text, control falls through and the text is tried as a
      // plain symbol.
      if (buf[0] == '[' || !std::strncmp(buf, "NOT", 3)) {
        if (SkParseAtomListText(s, i, buf, nullptr)) return s;
      }
      int32_t k = SymbolKind(buf);
      if (k > 0) a->element = k;
      return s;
    }
    case 24: {
      int32_t n = UnpackByte();
      if (!HasBudget(int64_t{n} * 2)) {
        SetSketchReadFailed();
        return s;
      }
      // The record holds members but not the sense of the list. An atom already marked as a NOT
      // list by the symbol record must keep that mark, so only other kinds become a plain list.
      if (a->element != kElemList && a->element != kElemNotList) a->element = kElemList;
      // A list already built from the symbol record stands; this one is
      // then read and dropped.
      bool keep = SkGetAtomListCount(s, i) == 0 && SkNewAtomList(s, i);
      for (int32_t k = 0; k < n; ++k) {
        int32_t e = UnpackWord();
        if (keep) SkAddAtomListElement(s, i, e);
      }
      return s;
    }
    case 25: {
      char buf[82];
      UnpackStringOrSkip(buf, 80);
      // The alias is set first and the flag afterwards, on a record fetched again, because the
      // flag marks an alias that already exists.
      if (!std::strcmp(buf, "BLANK")) {
        SkSetAtomAlias(s, i, "");
        SkRec<SkAtom>(s, i)->flags |= kAtomBlankAlias;
      } else {
        SkSetAtomAlias(s, i, buf);
      }
      return s;
    }
    case 60: {
      int32_t n = UnpackByte();
      // The bond list grows to n entries before they are stored.
      int32_t cap = SkAtomBondCapacity(a);
      // If the record cannot grow, the read is marked failed before any of the n indices is taken
      // from the stream.
      if (n > cap && !ResizeObjRecord(s, i, SkAtomRecordBytes(n))) {
        SetSketchReadFailed();
        return s;
      }
      // A grown record need not stay at its old address, so the pointer is fetched again before
      // the list is filled.
      a = SkRec<SkAtom>(s, i);
      // Records how many entries lie beyond the built-in ones. It changes only when the list grew,
      // so a shorter list keeps the capacity the record already had.
      if (n > cap) a->bondExtra = static_cast<uint8_t>(n - kAtomBuiltInBonds);
      for (int32_t k = 0; k < n; ++k) SkAtomBondList(a)[k] = UnpackWord();
      a->bondCount = static_cast<uint8_t>(n);
      return s;
    }
    case 26: a->number = UnpackWord(); return s;
    case 96: SkSetAtomMapNumber(s, i, UnpackWord()); return s;
    case 27: a->chg = static_cast<int8_t>(UnpackByte() - 16); return s;
    case 28: a->rad = static_cast<uint8_t>(UnpackByte()); return s;
    case 29: a->msdif = static_cast<int8_t>(UnpackByte() - 19); return s;
    case 30: a->valence = static_cast<uint8_t>(UnpackByte()); return s;
    case 31: a->rbcount = static_cast<int8_t>(UnpackByte() - 3); return s;
    case 32: a->substcount = static_cast<int8_t>(UnpackByte() - 3); return s;
    // Tag 33 has no payload here and changes nothing. It is accepted, like 63 and 90, although
    // WriteAtom has no case for it.
    case 33: return s;
    case 34: x |= kAtomH0; return s;
    case 35: x |= kAtomUnsat; return s;
    case 36: {
      char buf[82];
      UnpackStringOrSkip(buf, 80);
      SkSetAtomValueText(s, i, buf);
      return s;
    }
    case 37: {
      SkSetAtomDisplayFlags(s, i, UnpackHexWord());
      return s;
    }
    case 38: case 98: case 62: case 80: case 53: {
      AtomField f = FieldOfTag(a, tag);
      SkAtomSetField(f.word, f.shift, f.mask, static_cast<uint32_t>(UnpackByte()));
      if (tag == 53) SetDefaultArrowheads(s, i);
      return s;
    }
    // Copies the atom number read earlier, so this tag is useful only after tag 26. It carries no
    // payload of its own.
    case 63: a->aamapNum = a->number; return s;
    case 79: x |= kAtomExactChange; return s;
    case 208: a->marginWidth = UnpackWord(); return s;
    case 224: a->attachLen = UnpackWord(); return s;
    case 225: a->dotWidth = UnpackWord(); return s;
    case 233: a->numSize = UnpackByte(); return s;
    // The word is read and dropped to keep the stream in step.
    case 90: UnpackWord(); return s;
    case 91: s->items[i].flags |= kAtomTplAttach; return s;
    case 235: x |= kAtomCanReverse; return s;
    case 257:
      // Only the lowest bit counts, so 3 sets the flag and 2 clears it. WriteAtom stores just the
      // set state, but a zero byte is understood as well.
      if (UnpackByte() & 1) x |= kAtomAtchOrder; else x &= ~kAtomAtchOrder;
      return s;
    case 66:
      if (UnpackByte() & 1) x |= kAtomFixedAtom; else x &= ~kAtomFixedAtom;
      return s;
    default:
      // A tag without a case fails the read, whereas WriteAtom lets an unknown tag pass silently.
      SetSketchReadFailed();
      return s;
  }
}

// Bonds -------------------------------------------------------------------

void WriteBond(Sketch* s, int32_t i, int32_t tag) {
  auto* b = SkRec<SkBond>(s, i);
  uint32_t w = b->typeWord;
  switch (tag) {
    case 39:
      PackTag(39);
      PackWord(b->atom1);
      PackWord(b->atom2);
      return;
    case 40:
      // Type 1 is what ApplyReadDefaults puts into a new bond, so the commonest value needs no
      // record.
      if (SkBondType(b) != 1) {
        PackTag(40);
        PackNumberOrSymbol(SkBondType(b), 1, BondTypeSymbols());
      }
      return;
    case 41:
      if (SkBondStereo(b)) {
        PackTag(41);
        PackNumberOrSymbol(SkBondStereo(b), 1, BondStereoSymbols());
      }
      return;
    case 82:
      // The bit has meaning only beside a stereo value, so it is left out when the stereo field is
      // zero.
      if (SkBondStereo(b) && (w & (1u << 16))) {
        PackTag(82);
        PackByte(1);
      }
      return;
    case 42:
      // One record stands for two separate fields: symbol value 1 for bits 22 and 23, and 2 for
      // bits 20 and 21. If both fields hold 1, the first is the one stored. Types above 3 write
      // nothing.
      if (SkBondType(b) <= 3) {
        if (Field(w, 22, 3) == 1) {
          PackTag(42);
          PackNumberOrSymbol(1, 1, BondTopologySymbols());
        } else if (Field(w, 20, 3) == 1) {
          PackTag(42);
          PackNumberOrSymbol(2, 1, BondTopologySymbols());
        }
      }
      return;
    case 43:
      if (Field(w, 24, 7)) {
        PackTag(43);
        PackNumberOrSymbol(static_cast<int32_t>(Field(w, 24, 7)), 1, BondQueryTopologySymbols());
      }
      return;
    case 44:
      if (SkBondRxnCenter(b)) {
        PackTag(44);
        PackNumberOrSymbol(SkBondRxnCenter(b), 1, ReactingCenterSymbols());
      }
      return;
    case 45: if (w & (1u << 31)) PackTag(45); return;
    case 46:
      if (Field(b->displayWord, 2, 3)) {
        PackTag(46);
        PackByte(static_cast<int32_t>(Field(b->displayWord, 2, 3)));
      }
      return;
    case 81: if (b->displayWord & 0x10) PackTag(81); return;
    case 207:
      // The omitted values, 18 here and 30 for hashSpacing, must match the defaults given to a new
      // bond. For hashSpacing that is the default used from version 4 on.
      if (b->spacing != 18) {
        PackTag(207);
        PackWord(b->spacing);
      }
      return;
    case 206:
      if (b->hashSpacing != 30) {
        PackTag(206);
        PackWord(b->hashSpacing);
      }
      return;
    default:
      return;
  }
}

Sketch* ReadBond(Sketch* s, int32_t i, int32_t tag) {
  auto* b = SkRec<SkBond>(s, i);
  // The cases below pack these fields side by side: type in bits 8 to 15, the flag of tag 82 in
  // 16, stereo in 17 to 19, the two topology fields in 20 to 21 and 22 to 23, query topology in 24
  // to 26, reacting centre in 27 to 30 and the flag of tag 45 in 31.
  uint32_t& w = b->typeWord;
  SkPackContext& c = PackContext();
  switch (tag) {
    case 39:
      b->atom1 = UnpackWord();
      b->atom2 = UnpackWord();
      return s;
    case 40: {
      int32_t v = UnpackNumberOrSymbol(1, BondTypeSymbols());
      // A symbol that is not in the table leaves the field at its earlier value instead of failing
      // the read.
      if (v != kPackNoSymbol) SetField(&w, 8, 0xFF, v);
      // The wedge test comes after the type has been stored, since it looks at the bond itself.
      // Files up to version 3 get a spacing of 25 here, which a later spacing record can still
      // replace.
      if (c.version <= 3 && SkIsWedgeBond(s, i)) b->spacing = 25;
      return s;
    }
    case 41: {
      int32_t v = UnpackNumberOrSymbol(1, BondStereoSymbols());
      if (v != kPackNoSymbol) SetField(&w, 17, 7, v);
      return s;
    }
    case 82: SetField(&w, 16, 1, UnpackByte() & 1); return s;
    case 42: {
      int32_t v = UnpackNumberOrSymbol(1, BondTopologySymbols());
      // Reverses the choice made in WriteBond; a value other than 1 or 2 changes neither field.
      if (v == 1) SetField(&w, 22, 3, 1);
      if (v == 2) SetField(&w, 20, 3, 1);
      return s;
    }
    case 43: {
      int32_t v = UnpackNumberOrSymbol(1, BondQueryTopologySymbols());
      if (v != kPackNoSymbol) SetField(&w, 24, 7, v);
      return s;
    }
    case 44: {
      int32_t v = UnpackNumberOrSymbol(1, ReactingCenterSymbols());
      if (v != kPackNoSymbol) SetField(&w, 27, 0xF, v);
      return s;
    }
    case 45: w |= 1u << 31; return s;
    case 46: SetField(&b->displayWord, 2, 3, UnpackByte()); return s;
    case 47: {
      int32_t v = UnpackByte();
      // Up to version 3 this byte chose the spacing from a fixed set: 1 gives 20, 2 gives 13, 3
      // gives 27, and other codes keep the current spacing. From version 4 on the byte is read and
      // ignored.
      if (c.version <= 3) b->spacing = v == 1 ? 20 : v == 2 ? 13 : v == 3 ? 27 : b->spacing;
      return s;
    }
    case 81: b->displayWord |= 0x10; return s;
    case 207: b->spacing = UnpackWord(); return s;
    case 206: b->hashSpacing = UnpackWord(); return s;
    default:
      SetSketchReadFailed();
      return s;
  }
}

// S-groups ------------------------------------------------------------------

void WriteSgroup(Sketch* s, int32_t i, int32_t tag) {
  auto* g = SkRec<SkSgroup>(s, i);
  int32_t type = SkSgroupTypeOf(g);
  switch (tag) {
    case 164: {
      // The count is held to the slots the record really has and to what one byte can store, so a
      // damaged natch cannot make the loop run past the slots.
      int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
      if (n < 0) n = 0;
      if (n > 255) n = 255;
      PackTag(164);
      PackByte(n);
      PackByte(g->numXBonds);
      const SkSgroupSlot* e = SkSgroupSlots(g);
      for (int32_t k = 0; k < n; ++k) {
        PackWord(e[k].bond);
        PackWord(e[k].atom);
        PackByte(e[k].attachLabel);
        // A side of -1 does not fit the byte as it stands, so it is stored as 2; ReadSgroup maps 2
        // back to -1.
        PackByte(e[k].attachSide == -1 ? 2 : e[k].attachSide);
        PackByte(static_cast<int32_t>(e[k].slotFlags & 1));
      }
      return;
    }
    case 256: {
      int32_t level = static_cast<int32_t>(g->typeWord & 0xFF);
      if (level > 0) {
        PackTag(256);
        PackWord(level);
      }
      return;
    }
    case 52:
      // The label handle is written for superatoms only; a superatom without a label writes no
      // record.
      if (type == kSgroupSuperatom && g->label) {
        char buf[82];
        qelGlobalHandleToStr(g->label, buf, sizeof buf - 1);
        PackTag(52);
        PackString(buf);
      }
      return;
    case 54:
      PackTag(54);
      PackByte(type);
      return;
    case 202: {
      char buf[82];
      if (GetSgroupClassName(s, i, buf, sizeof buf) > 0) {
        PackTag(202);
        PackString(buf);
      }
      return;
    }
    case 61: if (s->items[i].flags & 0x20) PackTag(61); return;
    case 249:
      PackTag(249);
      PackWord(g->bracketWidth);
      return;
    case 241:
      if (g->stateWord & 3) {
        PackTag(241);
        PackByte(static_cast<int32_t>(g->stateWord & 3));
      }
      return;
    case 242:
      // Brackets are written for types from 3 up. They sit in the same slots as the attachment
      // entries of tag 164, so their count is also held to the slot capacity.
      if (type >= 3) {
        int32_t n = g->numBrackets;
        int32_t cap = SkSgroupCapacity(g);
        if (n < 0) n = 0;
        if (n > cap) n = cap;
        PackTag(242);
        PackByte(n);
        const SkSgroupSlot* e = SkSgroupSlots(g);
        for (int32_t k = 0; k < n; ++k)
          for (int32_t v : e[k].bracket) PackWord(v);
      }
      return;
    case 244:
      // One record serves two fields, chosen by type. ReadSgroup makes the same choice, so the
      // type of tag 54 must come before this record in the file.
      if (type == 16 || type == kSgroupLinkNode) {
        PackTag(244);
        PackWord(type == kSgroupLinkNode ? g->linkValue : g->repeatCount);
      }
      return;
    case 245:
      if (type == 13) {
        PackTag(245);
        PackWord(g->componentOrder);
      }
      return;
    case 246: {
      int32_t mode = static_cast<int32_t>((g->stateWord >> 4) & 3);
      // The record is needed when the mode is set or at least one corrBonds value is above zero.
      // Once it is written, it holds the mode and the full array, zeros included, because the
      // reader expects a fixed length.
      bool any = mode != 0;
      for (int8_t v : g->corrBonds) any = any || v > 0;
      if (!any) return;
      PackTag(246);
      PackByte(mode);
      for (int8_t v : g->corrBonds) PackByte(v);
      return;
    }
    case 247:
      PackTag(247);
      PackByte(static_cast<int32_t>((g->stateWord >> 2) & 3));
      return;
    case 248: {
      char ch = static_cast<char>(g->sruLabel);
      // Only an ASCII letter on a type 3 group is stored, as a string of one character; another
      // value in sruLabel writes nothing.
      if (type == 3 && ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) {
        char buf[2] = {ch, 0};
        PackTag(248);
        PackString(buf);
      }
      return;
    }
    default:
      return;
  }
}

// Stores n entries after growing the record; false when it cannot grow.
bool ReserveEntries(Sketch* s, int32_t i, int32_t n) {
  // Growing can move the record, so callers fetch the record and its slots only after this
  // returns.
  return SkEnsureSgroupSlots(s, i, n) != 0;
}

Sketch* ReadSgroup(Sketch* s, int32_t i, int32_t tag) {
  SkPackContext& c = PackContext();
  switch (tag) {
    // This layout holds bond indices alone. The atoms are set to -1, both counts become n, and the
    // group and the context are marked so that the entries can be completed once reading is over.
    // WriteSgroup uses tag 164 instead.
    case 51: {
      int32_t n = UnpackByte();
      if (!HasBudget(int64_t{n} * 2) || !ReserveEntries(s, i, n)) {
        SetSketchReadFailed();
        return s;
      }
      auto* g = SkRec<SkSgroup>(s, i);
      SkSgroupSlot* e = SkSgroupSlots(g);
      for (int32_t k = 0; k < n; ++k) {
        e[k] = SkSgroupSlot{};
        e[k].bond = UnpackWord();
        e[k].atom = -1;
      }
      g->natch = g->numXBonds = n;
      g->reserved1 |= 1;  // the entries wait for conversion after reading
      c.sgroupConversion = 1;
      return s;
    }
    case 164: {
      int32_t n = UnpackByte();
      int32_t m = UnpackByte();
      // An entry takes 7 bytes: two words and three single bytes. Ten entries thus need 70 bytes
      // left, and the check runs before the slots are grown.
      if (!HasBudget(int64_t{n} * 7) || !ReserveEntries(s, i, n)) {
        SetSketchReadFailed();
        return s;
      }
      auto* g = SkRec<SkSgroup>(s, i);
      SkSgroupSlot* e = SkSgroupSlots(g);
      for (int32_t k = 0; k < n; ++k) {
        // Resets the whole slot, including its bracket values. Brackets read earlier would be
        // lost, so tag 242 has to follow this record.
        e[k] = SkSgroupSlot{};
        e[k].bond = UnpackWord();
        e[k].atom = UnpackWord();
        e[k].attachLabel = static_cast<int8_t>(UnpackByte());
        int32_t side = UnpackByte();
        e[k].attachSide = side == 2 ? -1 : side;
        e[k].slotFlags = static_cast<uint32_t>(UnpackByte() & 1);
      }
      g->natch = n;
      // Crossing bonds cannot outnumber the entries: with n of 3 and m of 5 the group gets 3.
      g->numXBonds = m > n ? n : m;
      return s;
    }
    case 256: {
      auto* g = SkRec<SkSgroup>(s, i);
      // The level occupies the low byte of typeWord. The stored word is cut to 8 bits and the
      // other bits of typeWord are kept.
      g->typeWord = (g->typeWord & ~0xFFu) | (static_cast<uint32_t>(UnpackWord()) & 0xFF);
      return s;
    }
    case 52: {
      char buf[82];
      UnpackStringOrSkip(buf, 80);
      auto* g = SkRec<SkSgroup>(s, i);
      // The group owns its label handle, so an earlier label is released before the new one takes
      // its place.
      if (g->label) qelGlobalFree(g->label);
      SkRec<SkSgroup>(s, i)->label = qelStrToGlobalHandle(buf);
      return s;
    }
    case 54: SkSgroupSetType(SkRec<SkSgroup>(s, i), UnpackByte()); return s;
    case 61: s->items[i].flags |= 0x20; return s;
    case 55: SkRec<SkSgroup>(s, i)->linkValue = UnpackByte(); return s;
    case 202: {
      char buf[82];
      UnpackStringOrSkip(buf, 80);
      SetSgroupClassName(s, i, buf);
      return s;
    }
    // The word is consumed without effect so that the next tag is found where it starts.
    case 226: UnpackWord(); return s;
    case 249: SkRec<SkSgroup>(s, i)->bracketWidth = UnpackWord(); return s;
    case 241: SetField(&SkRec<SkSgroup>(s, i)->stateWord, 0, 3, UnpackByte()); return s;
    case 242: {
      int32_t n = UnpackByte();
      // Each bracket is budgeted at 8 bytes. The loop below fills only the bracket values and
      // leaves the attachment data in the slots alone.
      if (!HasBudget(int64_t{n} * 8) || !ReserveEntries(s, i, n)) {
        SetSketchReadFailed();
        return s;
      }
      auto* g = SkRec<SkSgroup>(s, i);
      SkSgroupSlot* e = SkSgroupSlots(g);
      for (int32_t k = 0; k < n; ++k)
        for (int32_t& v : e[k].bracket) v = UnpackWord();
      g->numBrackets = n;
      return s;
    }
    case 244: {
      int32_t v = UnpackWord();
      auto* g = SkRec<SkSgroup>(s, i);
      // The test uses the type as read so far; if tag 54 came later, a link node's value would
      // land in repeatCount.
      if (SkSgroupTypeOf(g) == kSgroupLinkNode)
        g->linkValue = v;
      else
        g->repeatCount = v;
      return s;
    }
    case 245: SkRec<SkSgroup>(s, i)->componentOrder = UnpackWord(); return s;
    case 246: {
      auto* g = SkRec<SkSgroup>(s, i);
      // Within stateWord this mode uses bits 4 and 5, beside tag 241 in bits 0 and 1 and tag 247
      // in bits 2 and 3.
      SetField(&g->stateWord, 4, 3, UnpackByte());
      for (int8_t& v : g->corrBonds) v = static_cast<int8_t>(UnpackByte());
      return s;
    }
    case 247: SetField(&SkRec<SkSgroup>(s, i)->stateWord, 2, 3, UnpackByte()); return s;
    case 248: {
      char buf[3];
      UnpackStringOrSkip(buf, 2);
      SkRec<SkSgroup>(s, i)->sruLabel = static_cast<int8_t>(buf[0]);
      return s;
    }
    default:
      SetSketchReadFailed();
      return s;
  }
}

void WriteDataSgroup(Sketch* s, int32_t i, int32_t tag) {
  auto* d = SkRec<SkDataSgroup>(s, i);
  char buf[40];
  switch (tag) {
    case 252:
      // The name may fill its field without a closing zero, so 33 bytes are copied and the zero is
      // added in the local buffer.
      std::memcpy(buf, d->fieldName, 33);
      buf[33] = 0;
      PackTag(252);
      PackString(buf);
      return;
    case 253:
      PackTag(253);
      PackByte(d->fieldType);
      return;
    case 254:
      std::memcpy(buf, d->units, 33);
      buf[33] = 0;
      PackTag(254);
      PackString(buf);
      return;
    case 255:
      PackTag(255);
      PackByte(d->tagAlign);
      return;
    default:
      return;
  }
}

Sketch* ReadDataSgroup(Sketch* s, int32_t i, int32_t tag) {
  auto* d = SkRec<SkDataSgroup>(s, i);
  char buf[40];
  switch (tag) {
    case 252:
      UnpackStringOrSkip(buf, 33);
      // The field is cleared first because only the characters are copied, not their closing zero;
      // the cleared bytes end a short name and remove the rest of a longer old one.
      std::memset(d->fieldName, 0, sizeof d->fieldName);
      std::memcpy(d->fieldName, buf, std::strlen(buf));
      return s;
    case 253: {
      int32_t v = UnpackByte();
      // A type outside 0 to 3 is read and ignored, so the field keeps its earlier value.
      if (v >= 0 && v <= 3) d->fieldType = v;
      return s;
    }
    case 254:
      UnpackStringOrSkip(buf, 21);
      std::memset(d->units, 0, sizeof d->units);
      std::memcpy(d->units, buf, std::strlen(buf));
      return s;
    case 255: {
      int32_t v = UnpackByte();
      // Here an out-of-range value is replaced: 0 or 12 both become 1.
      d->tagAlign = (v >= 1 && v <= 10) ? v : 1;
      return s;
    }
    default:
      SetSketchReadFailed();
      return s;
  }
}

// The payload of a record read for an item it does not belong to: read by
// the record's own layout where known, else by its length.
void SkipRecord() { PackSkipData(); }

// A record of one item type: written only for an item of that type, read
// only into a valid item and skipped when it names an item of another type.
Sketch* PackTypedProp(Sketch* s, int32_t i, int32_t tag, int reading, int32_t type,
                      void (*write)(Sketch*, int32_t, int32_t),
                      Sketch* (*read)(Sketch*, int32_t, int32_t)) {
  // On writing, a mismatch between item and type is silent, so a caller may offer a tag to an item
  // that has no use for it.
  if (!reading) {
    if (CurrentIs(s, i, type)) write(s, i, tag);
    return s;
  }
  // An index that names no item means the stream is damaged and fails the read. A valid item of
  // another type is milder: its record is skipped and reading goes on.
  if (i < 0 || !SkValidItem(s, i)) {
    SetSketchReadFailed();
    return s;
  }
  if (!CurrentIs(s, i, type)) {
    SkipRecord();
    return s;
  }
  return read(s, i, tag);
}

}  // namespace

Sketch* PackAtomProp(Sketch* s, int32_t i, int32_t tag, int reading) {
  return PackTypedProp(s, i, tag, reading, kObjAtom, WriteAtom, ReadAtom);
}

Sketch* PackBondProp(Sketch* s, int32_t i, int32_t tag, int reading) {
  return PackTypedProp(s, i, tag, reading, kObjBond, WriteBond, ReadBond);
}

Sketch* PackSgroupProp(Sketch* s, int32_t i, int32_t tag, int reading) {
  if (!reading) {
    // Tag 59 belongs to mol groups alone and is written only for a type above zero. The other tags
    // are shared out by item type, and the chosen writer ignores those it has no case for.
    if (tag == 59) {
      if (CurrentIs(s, i, kObjMolGroup) && GetMolType(s, i) > 0) {
        PackTag(59);
        PackByte(GetMolType(s, i));
      }
    } else if (CurrentIs(s, i, kObjSgroup)) {
      WriteSgroup(s, i, tag);
    } else if (CurrentIs(s, i, kObjDataSgroup)) {
      WriteDataSgroup(s, i, tag);
    }
    return s;
  }
  if (i < 0 || !SkValidItem(s, i)) {
    SetSketchReadFailed();
    return s;
  }
  if (tag == 59) {
    // The byte is taken before the item type is tested, so the stream stays in step when the item
    // is not a mol group.
    int32_t v = UnpackByte();
    if (CurrentIs(s, i, kObjMolGroup)) SetMolType(s, i, v);
    return s;
  }
  // These four tags form the field records of data S-groups. They are routed by tag, because
  // ReadSgroup has no case for them and would fail the read.
  if (tag >= 252 && tag <= 255) {
    if (!CurrentIs(s, i, kObjDataSgroup)) {
      SkipRecord();
      return s;
    }
    return ReadDataSgroup(s, i, tag);
  }
  if (!CurrentIs(s, i, kObjSgroup)) {
    SkipRecord();
    return s;
  }
  return ReadSgroup(s, i, tag);
}
