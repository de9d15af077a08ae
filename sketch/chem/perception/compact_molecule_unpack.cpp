// Unpacking a compact stream into a new sketch. Streams come from other
// clients of the chemistry core, so every index, count and code is checked
// against the header before it is used; a stream that does not hold
// together gives no sketch. Work is bounded by the stream's length: a
// section that reads past the end of the data is refused.
#include "sketch/chem/perception/compact_molecule.h"

#include "sketch/chem/perception/bit_stream.h"
#include "sketch/chem/perception/compact_molecule_format.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/file/item_ordering.h"
#include "sketch/file/sketch_file_conversions.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/view/display_units.h"

#include <vector>

namespace {

using compact::Field;

// Rebuilds a sketch from a compact stream. The header gives the index width and the counts, from
// which a sketch is made with its atoms first and its bonds right behind them. A Decoder then
// reads the sections in the order they lie; the shared bit reader keeps the position, so a step
// cannot be left out, repeated or moved without shifting all that follows. The tree lays the
// bonds, and the sketch is finalized before stereo and extra records look bonds up by their atoms.
// A failed step disposes of the sketch and leaves a reason in g_status.
struct Header {
  int32_t b = 0, atoms = 0, bonds = 0, components = 0, groups = 0, properties = 0;
  int32_t reaction = 0, sections = 0;
};

// Reads the sections after the header into a sketch it does not own: on failure the caller
// disposes of it through Refuse. An atom's stream index is its item index in the sketch. A false
// result can leave the sketch half filled, so it must not be used further.
class Decoder {
 public:
  Decoder(Sketch* s, const Header& h) : s_(s), h_(h), degree_(static_cast<size_t>(h.atoms), 0) {}

  bool Tree(bool* doubleCode) {
    int32_t made = 0;
    for (int32_t i = 1; i < h_.atoms; ++i) {
      int32_t v = static_cast<int32_t>(ReadBits(h_.b));
      // Zero marks an atom without a parent, and no bond code follows it. A value of 5 makes atom
      // 4 the parent.
      if (v == 0) continue;
      // A parent may have a higher index than its child, so only the range and the atom itself are
      // ruled out. The test of made must come before Join, which writes to the bond record of that
      // number, and there are just h_.bonds of them.
      if (v - 1 >= h_.atoms || v - 1 == i || made >= h_.bonds) return false;
      if (!Join(made++, i, v - 1, static_cast<int32_t>(ReadBits(4)), doubleCode)) return false;
      if (BitReaderOverrun()) return false;
    }
    // Six atoms, six bonds and one component leave one closure. The test below demands that tree
    // bonds and closures add up to the header's bond count, so the closure loop cannot run past
    // the last bond record.
    int32_t closures = h_.bonds + h_.components - h_.atoms;
    if (closures < 0 || made + closures != h_.bonds) return false;
    for (int32_t k = 0; k < closures; ++k) {
      // The index read first becomes atom2. The direction given here is provisional: Stereo turns
      // a bond round when its record names the ends the other way.
      int32_t second = static_cast<int32_t>(ReadBits(h_.b));
      int32_t first = static_cast<int32_t>(ReadBits(h_.b));
      if (!Atom(first) || !Atom(second) || first == second) return false;
      if (!Join(made++, first, second, static_cast<int32_t>(ReadBits(4)), doubleCode)) return false;
      if (BitReaderOverrun()) return false;
    }
    return true;
  }

  bool ElementGroups() {
    for (int32_t g = 0; g < h_.groups; ++g) {
      int32_t element = static_cast<int32_t>(ReadBits(8));
      int32_t count = static_cast<int32_t>(ReadBits(h_.b));
      for (int32_t k = 0; k < count; ++k) {
        int32_t i = static_cast<int32_t>(ReadBits(h_.b));
        if (!Atom(i) || BitReaderOverrun()) return false;
        // An atom named by two groups keeps the later element, and one named by none keeps what
        // the new sketch gave it.
        SkRec<SkAtom>(s_, i)->element = element;
      }
      if (BitReaderOverrun()) return false;
    }
    return true;
  }

  bool Properties() {
    for (int32_t k = 0; k < h_.properties; ++k) {
      int32_t i = static_cast<int32_t>(ReadBits(h_.b));
      int32_t f = static_cast<int32_t>(ReadBits(8));
      if (!Atom(i) || BitReaderOverrun()) return false;
      SkAtom* a = SkRec<SkAtom>(s_, i);
      if (f & 1) a->valence = static_cast<uint8_t>(ReadBits(5));
      // Five bits hold 0 to 31, so the charge comes out as -16 to 15 and msdif below as -19 to 12.
      // A value is in the stream only when its flag is set, so reading one without its flag would
      // shift the rest.
      if (f & 2) a->chg = static_cast<int8_t>(static_cast<int32_t>(ReadBits(5)) - 16);
      if (f & 4) a->msdif = static_cast<int8_t>(static_cast<int32_t>(ReadBits(5)) - 19);
    }
    return !BitReaderOverrun();
  }

  bool Roles() {
    for (int32_t i = 0; i < h_.atoms; ++i) {
      SkAtom* a = SkRec<SkAtom>(s_, i);
      // Declarators are evaluated from left to right, so the role is read before the number, as it
      // was written.
      uint32_t role = ReadBits(6), number = ReadBits(8);
      // The role goes to bits 20-25 and the number to bits 12-19. Bits 12-27 are cleared first, so
      // nothing of an older value shows through.
      a->displayInfo = (a->displayInfo & ~0x0FFFF000u) | (role << 20) | (number << 12);
      // The first atom seen of a component number decides its role.
      if (number < compact::kMaxComponents && !seen_[number]) {
        seen_[number] = true;
        // A first role other than 1 or 2 leaves 0 and still closes the number to later atoms.
        if (role == 1 || role == 2) roleOf_[number] = static_cast<int32_t>(role);
      }
    }
    return !BitReaderOverrun();
  }

  // Answers whether a stereo record was read; false on a bad record.
  bool Stereo(bool* read, bool* chiralRecord) {
    int32_t count = static_cast<int32_t>(ReadBits(h_.b));
    for (int32_t k = 0; k < count; ++k) {
      int32_t a1 = static_cast<int32_t>(ReadBits(h_.b)), a2 = static_cast<int32_t>(ReadBits(h_.b));
      int32_t stereo = static_cast<int32_t>(ReadBits(4));
      if (BitReaderOverrun()) return false;
      *read = true;
      // Here a2 is a component number and may exceed the atom count, so this branch has to come
      // before the atom checks.
      if (stereo == 0) {
        // A chiral flag of reaction component a2.
        int32_t item = AddChiralObj(s_, 100, 100);
        if (item < 0) return false;
        SetObjSelectOrder(s_, item, a2);
        *chiralRecord = true;
        continue;
      }
      if (stereo != 1 && stereo != 3 && stereo != 4 && stereo != 6) return false;
      if (!Atom(a1) || !Atom(a2)) return false;
      int32_t bond = SkGetBondBetweenAtoms(s_, a1, a2);
      // A pair of atoms with no bond between them is passed over rather than refused; Extras does
      // the same.
      if (bond < 0) continue;
      // The stereo code is kept relative to atom1, so the bond must start at a1 before the code is
      // stored. The record is looked up again after the turn instead of being held across it.
      if (SkRec<SkBond>(s_, bond)->atom1 != a1) ReverseBond(s_, bond);
      SkBond* r = SkRec<SkBond>(s_, bond);
      r->typeWord = (r->typeWord & ~(7u << 17)) | (static_cast<uint32_t>(stereo) << 17);
    }
    return true;
  }

  bool Extras() {
    int32_t count = static_cast<int32_t>(ReadBits(h_.b));
    for (int32_t k = 0; k < count; ++k) {
      int32_t i = static_cast<int32_t>(ReadBits(h_.b));
      int32_t kind = static_cast<int32_t>(ReadBits(4));
      if (!Atom(i) || BitReaderOverrun()) return false;
      if (kind == 3 || kind == 4) {
        int32_t n = static_cast<int32_t>(ReadBits(8));
        // The list kinds set the element code themselves, because the packer puts list atoms into
        // no element group and writes no kind 2 record for them.
        SkRec<SkAtom>(s_, i)->element = kind == 3 ? kElemList : kElemNotList;
        if (!SkNewAtomList(s_, i)) return false;
        for (int32_t e = 0; e < n; ++e) SkAddAtomListElement(s_, i, static_cast<int32_t>(ReadBits(8)));
        continue;
      }
      // A kind that the width table does not know has width 0: nothing is read for it and the
      // switch lets it pass.
      int32_t value = static_cast<int32_t>(ReadBits(Field::AtomExtraWidth(kind)));
      SkAtom* a = SkRec<SkAtom>(s_, i);
      switch (kind) {
        case 1: a->flags = value ? a->flags | kAtomH0 : a->flags & ~kAtomH0; break;
        case 2:
          // The list codes are refused here because this record brings no elements; an atom
          // becomes a list only through kinds 3 and 4.
          if (value < 256 || value > compact::kLastSpecialKind || value == kElemList || value == kElemNotList)
            return false;
          a->element = value;
          break;
        case 6: a->flags = value ? a->flags | kAtomStereoCare : a->flags & ~kAtomStereoCare; break;
        case 7: a->rad = static_cast<uint8_t>(value); break;
        default: break;
      }
    }
    // This count is one bit wider than the atom count above, since one bond can have up to three
    // records.
    count = static_cast<int32_t>(ReadBits(h_.b + 1));
    for (int32_t k = 0; k < count; ++k) {
      int32_t a1 = static_cast<int32_t>(ReadBits(h_.b)), a2 = static_cast<int32_t>(ReadBits(h_.b));
      int32_t kind = static_cast<int32_t>(ReadBits(4));
      int32_t value = static_cast<int32_t>(ReadBits(Field::BondExtraWidth(kind)));
      if (!Atom(a1) || !Atom(a2) || BitReaderOverrun()) return false;
      int32_t bond = SkGetBondBetweenAtoms(s_, a1, a2);
      if (bond < 0) continue;
      SkBond* r = SkRec<SkBond>(s_, bond);
      if (kind == 1) {
        if (value > 2) return false;
        r->typeWord = (r->typeWord & ~(7u << 24)) | (static_cast<uint32_t>(value) << 24);
      } else if (kind == 2) {
        if (value < 4 || value > 8) return false;
        // Types 4 to 8 come through Join as code 0, that is as type 0. This fills in the type byte
        // at bits 8-15 and leaves the other fields as Join set them.
        r->typeWord = (r->typeWord & ~(0xFFu << 8)) | (static_cast<uint32_t>(value) << 8);
      } else if (kind == 3) {
        r->typeWord = (r->typeWord & ~(0xFu << 27)) | ((static_cast<uint32_t>(value) & 0xF) << 27);
      }
    }
    return true;
  }

  // A section cut short reads as zeros, as the reader gives them: the loop
  // is bounded by the atom count, and a stream packed without coordinates
  // still unpacks when the rebuild flag asks for them.
  bool Coordinates() {
    int32_t w = static_cast<int32_t>(ReadBits(8));
    int32_t threeD = static_cast<int32_t>(ReadBits(4));
    if (w > 16) return false;
    // The offset is taken off each coordinate again: with o = 300 a stored 0 becomes -300 and a
    // stored 800 becomes 500.
    int32_t o = static_cast<int32_t>(ReadBits(w));
    if (threeD == 1) {
      s_->flags |= kSketch3DSource;
      s_->modelState = kModel;
    }
    for (int32_t i = 0; i < h_.atoms; ++i) {
      SkAtom* a = SkRec<SkAtom>(s_, i);
      a->xInt = static_cast<int32_t>(ReadBits(w)) - o;
      a->yInt = static_cast<int32_t>(ReadBits(w)) - o;
      a->xFrac = a->yFrac = 0;
      // The z fields are in the stream only when threeD is 1; reading them otherwise would shift
      // the coordinates of every later atom.
      if (threeD == 1) {
        a->zInt = static_cast<int32_t>(ReadBits(w)) - o;
        a->zFrac = 0;
        double v[3] = {static_cast<double>(a->xInt), static_cast<double>(a->yInt), static_cast<double>(a->zInt)};
        SketchToModelCoords(a->origCoords, v);
      }
    }
    return true;
  }

  const int32_t (&roleOf() const)[compact::kMaxComponents] { return roleOf_; }

 private:
  bool Atom(int32_t i) const { return i >= 0 && i < h_.atoms; }

  // Bond k joins first and second with the decoded code.
  bool Join(int32_t k, int32_t first, int32_t second, int32_t code, bool* doubleCode) {
    // The atom record counts its bonds in a byte.
    if (++degree_[static_cast<size_t>(first)] > 255 || ++degree_[static_cast<size_t>(second)] > 255) return false;
    // Bond records lie behind the atoms: with 6 atoms, bond 0 is item 6. Only the bond's own
    // record is filled here, not the bond lists of its atoms.
    SkBond* r = SkRec<SkBond>(s_, h_.atoms + k);
    r->atom1 = first;
    r->atom2 = second;
    uint32_t type, ring, arom;
    // Undoes BondCode. Code 12 gives type 3 with 1 in both two-bit fields, code 7 gives type 3
    // with 1 at bits 20-21 and 2 at bits 22-23, and code 3 gives type 3 with 2 in both.
    if ((code & 3) == 0) {
      type = static_cast<uint32_t>(code / 4);
      ring = 1;
      arom = 1;
    } else {
      type = static_cast<uint32_t>(code & 3);
      ring = (code & 4) ? 1 : 2;
      arom = 2;
      if ((code & 3) == 2) *doubleCode = true;
    }
    r->typeWord = (r->typeWord & ~((0xFFu << 8) | (0xFu << 20))) | (type << 8) | (ring << 20) | (arom << 22);
    return true;
  }

  Sketch* s_;
  Header h_;
  std::vector<int32_t> degree_;
  int32_t roleOf_[compact::kMaxComponents] = {};
  bool seen_[compact::kMaxComponents] = {};
};

// Ends a failed unpacking. The sketch may be null, for refusals made before there is one; the null
// result can be returned straight to the caller.
Sketch* Refuse(Sketch* s, CompactCodingStatus why) {
  if (s) DisposeSketch(s);
  compact::g_status = why;
  return nullptr;
}

}  // namespace

Sketch* UnpackCompactMolecule(const uint8_t* stream, int32_t length, int rebuild) {
  compact::g_status = kCompactOk;
  // Empty input is no error: it gives a new sketch without atoms, and the status stays kCompactOk.
  if (!stream || length <= 0) {
    Sketch* empty = NewSketch(4);
    if (!empty) compact::g_status = kCompactNoMemory;
    return empty;
  }
  BitReaderStart(stream, length);
  Header h;
  h.b = static_cast<int32_t>(ReadBits(4));
  if (h.b < 1 || h.b > compact::kMaxIndexWidth) return Refuse(nullptr, kCompactBadStream);
  h.atoms = static_cast<int32_t>(ReadBits(h.b));
  h.bonds = static_cast<int32_t>(ReadBits(h.b));
  h.components = static_cast<int32_t>(ReadBits(h.b));
  h.groups = static_cast<int32_t>(ReadBits(h.b));
  h.properties = static_cast<int32_t>(ReadBits(h.b));
  h.reaction = static_cast<int32_t>(ReadBits(4));
  h.sections = static_cast<int32_t>(ReadBits(4));
  // A component and an element group have at least one atom each, and an atom has at most one
  // property record, so none of these three counts can pass the atom count.
  if (BitReaderOverrun() || h.atoms < 1 || h.components < 1 || h.components > h.atoms ||
      h.properties > h.atoms || h.groups > h.atoms)
    return Refuse(nullptr, kCompactBadStream);
  // Each atom after the first costs at least its parent field, so a header
  // that promises more atoms than the data can hold is refused before the
  // sketch is made.
  if (static_cast<int64_t>(h.atoms - 1) * h.b > static_cast<int64_t>(length) * 8)
    return Refuse(nullptr, kCompactBadStream);

  Sketch* s = NewSketchOfAtomsAndBonds(h.atoms, h.bonds);
  if (!s) return Refuse(nullptr, kCompactNoMemory);
  Decoder d(s, h);
  bool doubleCode = false;
  if (!d.Tree(&doubleCode) || !d.ElementGroups() || !d.Properties()) return Refuse(s, kCompactBadStream);
  if (h.reaction) {
    if (!d.Roles()) return Refuse(s, kCompactBadStream);
    s->flags |= kSketchHasMapping;
    // The packer takes a sketch for a reaction when its two counts add up to more than 0, so the 1
    // keeps that mark. RegroupReactionComponents sets the actual counts later; without the rebuild
    // flag the 1 stays.
    s->reactantCount = 1;
  }
  // Must run before Stereo and Extras, which search for bonds by atom pair, while Tree has only
  // written the ends into the bond records.
  FinalizeReadSketch(s);
  int32_t low = h.sections & 7;
  bool stereoRead = false, chiralRecord = false;
  if (low == 1 || low == 2) {
    if (!d.Stereo(&stereoRead, &chiralRecord)) return Refuse(s, kCompactBadStream);
    // The flag of the whole sketch is set only when no chiral record was read; otherwise the
    // chiral items just added speak for their components.
    if (low == 2 && !chiralRecord) s->flags |= kSketchChiral;
  }
  if (h.sections & 8) {
    if (!d.Extras()) return Refuse(s, kCompactBadStream);
    FinalizeReadSketch(s);
  }
  // The coordinates are the last section, so leaving them unread upsets no later read.
  if (stereoRead || doubleCode || rebuild) {
    if (!d.Coordinates()) return Refuse(s, kCompactBadStream);
  }
  // The rebuild flag asks for the reaction's components as molecule
  // groups; otherwise a chiral flag of the sketch gets one group of its own.
  bool grouped = true;
  if (h.reaction && rebuild)
    grouped = compact::RegroupReactionComponents(s, d.roleOf());
  else if (s->flags & kSketchChiral)
    grouped = compact::GroupChiralMolecule(s);
  if (!grouped) return Refuse(s, kCompactNoMemory);
  return s;
}
