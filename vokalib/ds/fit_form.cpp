// The form holds exactly the fields the matcher reads of a target (element,
// charge, radical, valence, isotope, bond-order sum and flags for the
// hydrogen counts, integer coordinates and bond stereo for the stereo
// tests, bond types with their ring and aromatic states); a target whose
// items the matcher would not read as a plain connection table gets no
// form and is unpacked as before.
#include "vokalib/ds/fit_form.h"

#include "platform/byte_order.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/file/tagged_sketch_file.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 5;
constexpr size_t kAtomBytes = 24;  // before its bond numbers
constexpr size_t kBondBytes = 8;
constexpr int32_t kMostItems = 65535;

bool HoldsReactionItems(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjRxnArrow || s->items[i].type == kObjSchemeGroup) return true;
  return false;
}

bool LiveItem(Sketch* s, int32_t item, int32_t type) {
  return item >= 0 && item < s->itemCount && s->items[item].type == type && s->items[item].rec &&
         !(s->items[item].flags & kItemDeleted);
}

int32_t BondRecordBytes() { return (static_cast<int32_t>(sizeof(SkBond)) + 7) & ~7; }

}  // namespace

OwnedSketch FitReadyTarget(const unsigned char* bytes, int32_t size) {
  if (!bytes || size <= 0) return nullptr;
  OwnedSketch read(UnpackSketchFromBufferUngrouped(bytes, size));
  if (!read || HoldsReactionItems(read.get())) return nullptr;
  // Without the reader's perception blocks, as the fit's own copy would be.
  OwnedSketch copy(CopySketchForMatch(read.get()));
  if (!copy) return nullptr;
  NormalizeSketchStructure(copy.get());
  return copy;
}

std::vector<unsigned char> EncodeFitForm(Sketch* s) {
  std::vector<unsigned char> form;
  if (!s || s->atomCount <= 0 || s->bondCount < 0 || s->atomCount > kMostItems || s->bondCount > kMostItems ||
      s->atomCount + s->bondCount > s->itemCount || s->reactantCount + s->productCount > 0)
    return form;
  const int32_t atoms = s->atomCount, bonds = s->bondCount;
  for (int32_t b = 0; b < bonds; ++b) {
    if (!LiveItem(s, atoms + b, kObjBond)) return form;
    const SkBond* bond = SkRec<SkBond>(s, atoms + b);
    if (bond->atom1 < 0 || bond->atom1 >= atoms || bond->atom2 < 0 || bond->atom2 >= atoms) return form;
  }
  size_t total = kHeaderBytes + kBondBytes * static_cast<size_t>(bonds);
  for (int32_t a = 0; a < atoms; ++a) {
    if (!LiveItem(s, a, kObjAtom)) return form;
    const SkAtom* atom = SkRec<SkAtom>(s, a);
    if (atom->bondCount > SkAtomBondCapacity(atom) || atom->element < 0 || atom->element > 0xFFFF) return form;
    const int32_t* list = SkAtomBondList(atom);
    for (int32_t k = 0; k < atom->bondCount; ++k)
      if (list[k] < atoms || list[k] >= atoms + bonds) return form;
    total += kAtomBytes + 2 * static_cast<size_t>(atom->bondCount);
  }
  form.resize(total);
  unsigned char* p = form.data();
  p[0] = kFitFormVersion;
  voka::PutLE16(p + 1, static_cast<uint16_t>(atoms));
  voka::PutLE16(p + 3, static_cast<uint16_t>(bonds));
  p += kHeaderBytes;
  for (int32_t a = 0; a < atoms; ++a) {
    const SkAtom* atom = SkRec<SkAtom>(s, a);
    voka::PutLE16(p, static_cast<uint16_t>(atom->element));
    p[2] = static_cast<unsigned char>(atom->chg);
    p[3] = atom->rad;
    p[4] = atom->valence;
    p[5] = static_cast<unsigned char>(atom->msdif);
    p[6] = atom->orderSum;
    p[7] = atom->bondCount;
    voka::PutLE32(p + 8, atom->flags);
    voka::PutLE32(p + 12, atom->displayInfo);
    voka::PutLE32(p + 16, static_cast<uint32_t>(atom->xInt));
    voka::PutLE32(p + 20, static_cast<uint32_t>(atom->yInt));
    p += kAtomBytes;
    const int32_t* list = SkAtomBondList(atom);
    for (int32_t k = 0; k < atom->bondCount; ++k, p += 2) voka::PutLE16(p, static_cast<uint16_t>(list[k] - atoms));
  }
  for (int32_t b = 0; b < bonds; ++b, p += kBondBytes) {
    const SkBond* bond = SkRec<SkBond>(s, atoms + b);
    voka::PutLE16(p, static_cast<uint16_t>(bond->atom1));
    voka::PutLE16(p + 2, static_cast<uint16_t>(bond->atom2));
    voka::PutLE32(p + 4, bond->typeWord);
  }
  return form;
}

std::vector<unsigned char> FitFormOfStructure(const unsigned char* bytes, int32_t size) {
  OwnedSketch target = FitReadyTarget(bytes, size);
  return target ? EncodeFitForm(target.get()) : std::vector<unsigned char>();
}

FitFormReader::FitFormReader() { std::memset(&sketch_, 0, sizeof(sketch_)); }

Sketch* FitFormReader::Read(const unsigned char* bytes, int32_t size) {
  if (!bytes || size < static_cast<int32_t>(kHeaderBytes) || bytes[0] != kFitFormVersion) return nullptr;
  const size_t length = static_cast<size_t>(size);
  const int32_t atoms = voka::GetLE16(bytes + 1), bonds = voka::GetLE16(bytes + 3);
  if (atoms == 0) return nullptr;
  // A first pass checks the whole form and sizes the records.
  size_t at = kHeaderBytes, recordBytes = static_cast<size_t>(bonds) * static_cast<size_t>(BondRecordBytes());
  for (int32_t a = 0; a < atoms; ++a) {
    if (at + kAtomBytes > length) return nullptr;
    int32_t count = bytes[at + 7];
    at += kAtomBytes;
    if (at + 2 * static_cast<size_t>(count) > length) return nullptr;
    for (int32_t k = 0; k < count; ++k)
      if (voka::GetLE16(bytes + at + 2 * k) >= bonds) return nullptr;
    at += 2 * static_cast<size_t>(count);
    recordBytes += static_cast<size_t>(SkAtomRecordBytes(count > kAtomBuiltInBonds ? count : kAtomBuiltInBonds));
  }
  if (at + kBondBytes * static_cast<size_t>(bonds) != length) return nullptr;
  for (int32_t b = 0; b < bonds; ++b) {
    const unsigned char* p = bytes + at + kBondBytes * static_cast<size_t>(b);
    if (voka::GetLE16(p) >= atoms || voka::GetLE16(p + 2) >= atoms) return nullptr;
  }
  const int32_t items = atoms + bonds;
  slots_.assign(static_cast<size_t>(items), SkObjSlot{});
  records_.assign(recordBytes / 8, 0);
  char* next = reinterpret_cast<char*>(records_.data());
  const unsigned char* p = bytes + kHeaderBytes;
  for (int32_t a = 0; a < atoms; ++a) {
    int32_t count = p[7];
    int32_t capacity = count > kAtomBuiltInBonds ? count : kAtomBuiltInBonds;
    auto* atom = reinterpret_cast<SkAtom*>(next);
    atom->element = voka::GetLE16(p);
    atom->chg = static_cast<int8_t>(p[2]);
    atom->rad = p[3];
    atom->valence = p[4];
    atom->msdif = static_cast<int8_t>(p[5]);
    atom->orderSum = p[6];
    atom->bondCount = static_cast<uint8_t>(count);
    atom->bondExtra = static_cast<uint8_t>(capacity - kAtomBuiltInBonds);
    atom->flags = voka::GetLE32(p + 8);
    atom->displayInfo = voka::GetLE32(p + 12);
    atom->xInt = voka::GetLE32s(p + 16);
    atom->yInt = voka::GetLE32s(p + 20);
    p += kAtomBytes;
    int32_t* list = SkAtomBondList(atom);
    for (int32_t k = 0; k < count; ++k, p += 2) list[k] = atoms + voka::GetLE16(p);
    SkObjSlot& slot = slots_[static_cast<size_t>(a)];
    slot.type = kObjAtom;
    slot.rec = atom;
    slot.recNumber = static_cast<uint32_t>(a + 1);
    slot.recSize = SkAtomRecordBytes(capacity);
    next += slot.recSize;
  }
  for (int32_t b = 0; b < bonds; ++b, p += kBondBytes) {
    auto* bond = reinterpret_cast<SkBond*>(next);
    bond->atom1 = voka::GetLE16(p);
    bond->atom2 = voka::GetLE16(p + 2);
    bond->typeWord = voka::GetLE32(p + 4);
    SkObjSlot& slot = slots_[static_cast<size_t>(atoms + b)];
    slot.type = kObjBond;
    slot.rec = bond;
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
