// The form holds exactly the fields the matcher reads of a target (element,
// charge, radical, valence, isotope, bond-order sum and flags for the
// hydrogen counts, integer coordinates and bond stereo for the stereo
// tests, bond types with their ring and aromatic states); a target whose
// items the matcher would not read as a plain connection table gets no
// form and is unpacked as before.
#include "vokalib/ds/fit_form.h"

#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/file/tagged_sketch_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Which rarely set atom fields follow the element (the mask byte).
constexpr uint8_t kHasCharge = 1, kHasRadical = 2, kHasValence = 4, kHasIsotope = 8, kHasFlags = 16,
                  kHasDisplay = 32;

// Goes by the slot type alone, so an arrow or scheme group marked deleted still counts.
bool HoldsReactionItems(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjRxnArrow || s->items[i].type == kObjSchemeGroup) return true;
  return false;
}

// The range test has to come first, because the later ones index the item table.
bool LiveItem(Sketch* s, int32_t item, int32_t type) {
  return item >= 0 && item < s->itemCount && s->items[item].type == type && s->items[item].rec &&
         !(s->items[item].flags & kItemDeleted);
}

// Rounds up to a multiple of 8, so 20 would become 24; Read lays records end to end and the next
// one must start aligned.
int32_t BondRecordBytes() { return (static_cast<int32_t>(sizeof(SkBond)) + 7) & ~7; }

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02 in
// hex, and values below 128 take one byte.
void PutVarint(std::vector<unsigned char>* out, uint64_t v) {
  while (v >= 0x80) {
    out->push_back(static_cast<unsigned char>(v | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<unsigned char>(v));
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Reads a form front to back; every read fails past its end or past the
// range asked for, and a failed read stays failed.
class FormCursor {
 public:
  FormCursor(const unsigned char* bytes, size_t size) : p_(bytes), end_(bytes + size) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return p_ == end_; }
  uint8_t Byte() {
    if (!ok_ || p_ == end_) return Fail();
    return *p_++;
  }
  // Fails on a value above `most`, so callers can use the result as a count or index within that
  // bound. A failure returns 0, which looks like a valid value until ok() is asked.
  uint64_t Varint(uint64_t most) {
    uint64_t v = 0;
    for (int shift = 0; ok_; shift += 7) {
      // Shifts run from 0 to 63, which allows at most ten bytes; a longer run of continuation
      // bytes fails here, before the shift could exceed the width of v.
      if (p_ == end_ || shift > 63) return Fail();
      uint8_t b = *p_++;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    return ok_ && v <= most ? v : Fail();
  }
  int32_t Coordinate(int32_t before) {
    int64_t v = static_cast<int64_t>(before) + UnZigZag(Varint(UINT64_MAX));
    return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : static_cast<int32_t>(Fail());
  }

 private:
  // The 0 returned lets a caller read a group of values and test ok() once at the end.
  uint8_t Fail() {
    ok_ = false;
    return 0;
  }
  const unsigned char* p_;
  const unsigned char* end_;
  bool ok_ = true;
};

}  // namespace

OwnedSketch FitReadyTarget(const unsigned char* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  OwnedSketch read(UnpackSketchFromBufferUngrouped(bytes, size));
  if (!read || HoldsReactionItems(read.get())) return nullptr;
  // Without the reader's perception blocks, as the fit's own copy would be.
  OwnedSketch copy(CopySketchForMatch(read.get()));
  if (!copy) return nullptr;
  // Done before encoding, so that a form holds the normalized structure and its reader need not
  // repeat this step.
  NormalizeSketchStructure(copy.get());
  return copy;
}

// All checks run before the first byte is written, so a refused sketch gives an empty vector and
// never a partial form.
std::vector<unsigned char> EncodeFitForm(Sketch* s) {
  std::vector<unsigned char> form;
  if (!s || s->atomCount <= 0 || s->bondCount < 0 || s->atomCount + s->bondCount > s->itemCount ||
      s->reactantCount + s->productCount > 0)
    return form;
  const int32_t atoms = s->atomCount, bonds = s->bondCount;
  // Bonds must fill the items directly after the atoms. The form stores no item numbers of its
  // own, and Read rebuilds the items in this order.
  for (int32_t b = 0; b < bonds; ++b) {
    if (!LiveItem(s, atoms + b, kObjBond)) return form;
    const SkBond* bond = SkRec<SkBond>(s, atoms + b);
    if (bond->atom1 < 0 || bond->atom1 >= atoms || bond->atom2 < 0 || bond->atom2 >= atoms) return form;
  }
  for (int32_t a = 0; a < atoms; ++a) {
    if (!LiveItem(s, a, kObjAtom)) return form;
    const SkAtom* atom = SkRec<SkAtom>(s, a);
    // A larger count would make the loop below read past the bond list, and a negative element
    // would turn into a varint that Read rejects.
    if (atom->bondCount > SkAtomBondCapacity(atom) || atom->element < 0) return form;
    const int32_t* list = SkAtomBondList(atom);
    for (int32_t k = 0; k < atom->bondCount; ++k)
      if (list[k] < atoms || list[k] >= atoms + bonds) return form;
  }
  // Only an estimate to save reallocations; the vector still grows if large values need more
  // bytes.
  form.reserve(static_cast<size_t>(12 * atoms + 6 * bonds + 8));
  form.push_back(kFitFormVersion);
  PutVarint(&form, static_cast<uint64_t>(atoms));
  PutVarint(&form, static_cast<uint64_t>(bonds));
  // Coordinates are stored as differences from the previous atom, starting at 0, 0; Read keeps the
  // same running pair.
  int32_t x = 0, y = 0;
  for (int32_t a = 0; a < atoms; ++a) {
    const SkAtom* atom = SkRec<SkAtom>(s, a);
    PutVarint(&form, static_cast<uint64_t>(atom->element));
    // Zero fields take no bytes beyond this mask. A charge of -1 with nonzero flags gives mask 17,
    // then the byte FF, then the flags. Read must test the bits in the same order.
    uint8_t mask = (atom->chg ? kHasCharge : 0) | (atom->rad ? kHasRadical : 0) | (atom->valence ? kHasValence : 0) |
                   (atom->msdif ? kHasIsotope : 0) | (atom->flags ? kHasFlags : 0) |
                   (atom->displayInfo ? kHasDisplay : 0);
    form.push_back(mask);
    if (mask & kHasCharge) form.push_back(static_cast<unsigned char>(atom->chg));
    if (mask & kHasRadical) form.push_back(atom->rad);
    if (mask & kHasValence) form.push_back(atom->valence);
    if (mask & kHasIsotope) form.push_back(static_cast<unsigned char>(atom->msdif));
    if (mask & kHasFlags) PutVarint(&form, atom->flags);
    if (mask & kHasDisplay) PutVarint(&form, atom->displayInfo);
    form.push_back(atom->orderSum);
    form.push_back(atom->bondCount);
    // Subtracted in 64 bits because the difference of two 32-bit coordinates may not fit in 32.
    // Going from 100 to 97 gives -3, stored as 5.
    PutVarint(&form, ZigZag(static_cast<int64_t>(atom->xInt) - x));
    PutVarint(&form, ZigZag(static_cast<int64_t>(atom->yInt) - y));
    x = atom->xInt;
    y = atom->yInt;
    const int32_t* list = SkAtomBondList(atom);
    // Bonds are numbered from 0 here: with 4 atoms, item 6 is written as 2.
    for (int32_t k = 0; k < atom->bondCount; ++k) PutVarint(&form, static_cast<uint64_t>(list[k] - atoms));
  }
  for (int32_t b = 0; b < bonds; ++b) {
    const SkBond* bond = SkRec<SkBond>(s, atoms + b);
    PutVarint(&form, static_cast<uint64_t>(bond->atom1));
    PutVarint(&form, static_cast<uint64_t>(bond->atom2));
    PutVarint(&form, bond->typeWord);
  }
  return form;
}

// Empty both when the structure cannot be made ready and when the encoder refuses it.
std::vector<unsigned char> FitFormOfStructure(const unsigned char* bytes, int32_t size) {
  OwnedSketch target = FitReadyTarget(bytes, size);
  return target ? EncodeFitForm(target.get()) : std::vector<unsigned char>();
}

FitFormReader::FitFormReader() { std::memset(&sketch_, 0, sizeof(sketch_)); }

// The sketch returned belongs to the reader and points into its vectors. It lasts until the next
// Read or the reader's end, and the caller must not free it.
Sketch* FitFormReader::Read(const unsigned char* bytes, int32_t size) {
  if (!bytes || size < 1 || bytes[0] != kFitFormVersion) return nullptr;
  FormCursor in(bytes + 1, static_cast<size_t>(size) - 1);
  // Every count is bounded by the bytes that must follow it, so a damaged
  // count cannot ask for more memory than the form's size allows.
  const uint64_t most = static_cast<uint64_t>(size);
  // The two initializers run left to right, so atoms are read before bonds, as they were written.
  const int32_t atoms = static_cast<int32_t>(in.Varint(most)), bonds = static_cast<int32_t>(in.Varint(most));
  if (!in.ok() || atoms == 0) return nullptr;
  atoms_.resize(static_cast<size_t>(atoms));
  bonds_.resize(static_cast<size_t>(bonds));
  bondNumbers_.clear();
  int32_t x = 0, y = 0;
  // Adds up the bytes of all records in advance; the sum must match the steps by which `next`
  // advances below.
  size_t recordBytes = static_cast<size_t>(bonds) * static_cast<size_t>(BondRecordBytes());
  for (Atom& atom : atoms_) {
    atom.element = static_cast<int32_t>(in.Varint(INT32_MAX));
    uint8_t mask = in.Byte();
    atom.chg = static_cast<int8_t>(mask & kHasCharge ? in.Byte() : 0);
    atom.rad = mask & kHasRadical ? in.Byte() : 0;
    atom.valence = mask & kHasValence ? in.Byte() : 0;
    atom.msdif = static_cast<int8_t>(mask & kHasIsotope ? in.Byte() : 0);
    atom.flags = static_cast<uint32_t>(mask & kHasFlags ? in.Varint(UINT32_MAX) : 0);
    atom.displayInfo = static_cast<uint32_t>(mask & kHasDisplay ? in.Varint(UINT32_MAX) : 0);
    atom.orderSum = in.Byte();
    atom.bondCount = in.Byte();
    atom.x = x = in.Coordinate(x);
    atom.y = y = in.Coordinate(y);
    // The six known bits add up to 63, so a larger mask names unknown fields. The last test keeps
    // `bonds - 1` below from wrapping round to a huge limit when there are no bonds.
    if (!in.ok() || mask >= 64 || (bonds == 0 && atom.bondCount > 0)) return nullptr;
    // An index and not a pointer, because the vector may move while it is still growing.
    atom.firstBond = bondNumbers_.size();
    for (int32_t k = 0; k < atom.bondCount; ++k)
      bondNumbers_.push_back(static_cast<int32_t>(in.Varint(static_cast<uint64_t>(bonds) - 1)));
    if (!in.ok()) return nullptr;
    // A record has at least the built-in number of bond places. The fill loop below must compute
    // the same capacity, or the records would overrun the space counted here.
    int32_t capacity = atom.bondCount > kAtomBuiltInBonds ? atom.bondCount : kAtomBuiltInBonds;
    recordBytes += static_cast<size_t>(SkAtomRecordBytes(capacity));
  }
  for (Bond& bond : bonds_) {
    bond.atom1 = static_cast<int32_t>(in.Varint(static_cast<uint64_t>(atoms) - 1));
    bond.atom2 = static_cast<int32_t>(in.Varint(static_cast<uint64_t>(atoms) - 1));
    bond.typeWord = static_cast<uint32_t>(in.Varint(UINT32_MAX));
  }
  // Bytes left over after the last bond also make the form invalid.
  if (!in.ok() || !in.AtEnd()) return nullptr;
  const int32_t items = atoms + bonds;
  slots_.assign(static_cast<size_t>(items), SkObjSlot{});
  // Zeroes every word, so record fields not set below read as 0 even after an earlier Read.
  records_.assign(recordBytes / 8, 0);
  char* next = reinterpret_cast<char*>(records_.data());
  for (int32_t a = 0; a < atoms; ++a) {
    const Atom& from = atoms_[static_cast<size_t>(a)];
    int32_t capacity = from.bondCount > kAtomBuiltInBonds ? from.bondCount : kAtomBuiltInBonds;
    auto* atom = reinterpret_cast<SkAtom*>(next);
    atom->element = from.element;
    atom->chg = from.chg;
    atom->rad = from.rad;
    atom->valence = from.valence;
    atom->msdif = from.msdif;
    atom->orderSum = from.orderSum;
    atom->bondCount = from.bondCount;
    atom->bondExtra = static_cast<uint8_t>(capacity - kAtomBuiltInBonds);
    atom->flags = from.flags;
    atom->displayInfo = from.displayInfo;
    atom->xInt = from.x;
    atom->yInt = from.y;
    int32_t* list = SkAtomBondList(atom);
    const int32_t* numbers = bondNumbers_.data() + from.firstBond;
    // Turns the stored bond numbers back into item numbers: with 4 atoms, 2 becomes item 6.
    for (int32_t k = 0; k < from.bondCount; ++k) list[k] = atoms + numbers[k];
    SkObjSlot& slot = slots_[static_cast<size_t>(a)];
    slot.type = kObjAtom;
    slot.rec = atom;
    slot.recNumber = static_cast<uint32_t>(a + 1);
    slot.recSize = SkAtomRecordBytes(capacity);
    next += slot.recSize;
  }
  for (int32_t b = 0; b < bonds; ++b) {
    const Bond& from = bonds_[static_cast<size_t>(b)];
    auto* bond = reinterpret_cast<SkBond*>(next);
    bond->atom1 = from.atom1;
    bond->atom2 = from.atom2;
    bond->typeWord = from.typeWord;
    SkObjSlot& slot = slots_[static_cast<size_t>(atoms + b)];
    slot.type = kObjBond;
    slot.rec = bond;
    // Record numbers count from 1 and run on from the atoms: with 4 atoms the first bond gets 5.
    slot.recNumber = static_cast<uint32_t>(atoms + b + 1);
    slot.recSize = BondRecordBytes();
    next += slot.recSize;
  }
  std::memset(&sketch_, 0, sizeof(sketch_));
  sketch_.itemCount = items;
  sketch_.capacity = items;
  sketch_.atomCount = atoms;
  sketch_.bondCount = bonds;
  sketch_.items = slots_.data();
  return &sketch_;
}
