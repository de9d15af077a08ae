// The binary slot image: the 152-byte header, then atom, bond and group
// records, little-endian, field by field. Full records (layout 512) carry
// everything; compact records carry the first 10 bytes.
#include <cstring>

#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "platform/byte_order.h"

using voka::GetLE16;
using voka::GetLE32;
using voka::PutLE16;
using voka::PutLE32;

namespace {
// Converts a slot to and from its binary image. QvxLoadSlot reads the header, checks its counts,
// has QvxMem size the slot and then fills the atoms, bonds and groups in that order; QvxSaveSlot
// writes the same order from a filled slot. Each pair of FromImage and ToImage functions must keep
// the same offsets, or saved images no longer load as they were. The graphic objects and the name
// are not part of the image.
void HeaderFromImage(const uint8_t* p, MolHeader* h) {
  h->kind = static_cast<int16_t>(GetLE16(p + 0));
  h->revision = static_cast<int16_t>(GetLE16(p + 2));
  h->atom_count = GetLE16(p + 4);
  h->bond_count = GetLE16(p + 6);
  std::memcpy(h->reserved1, p + 8, 6);
  h->count_c = static_cast<int16_t>(GetLE16(p + 14));
  h->count_o = static_cast<int16_t>(GetLE16(p + 16));
  h->count_n = static_cast<int16_t>(GetLE16(p + 18));
  h->count_s = static_cast<int16_t>(GetLE16(p + 20));
  h->reserved2 = static_cast<int16_t>(GetLE16(p + 22));
  h->count_other = static_cast<int16_t>(GetLE16(p + 24));
  h->ring_bond_count = static_cast<int16_t>(GetLE16(p + 26));
  h->ring_atom_count = static_cast<int16_t>(GetLE16(p + 28));
  h->smallest_ring = GetLE16(p + 30);
  std::memcpy(h->reserved3, p + 32, 30);
  h->group_count = GetLE16(p + 62);
  h->reserved4 = p[64];
  h->graphic_count = GetLE16(p + 65);
  h->line_width = p[67];
  h->font_size = p[68];
  std::memcpy(h->reserved5, p + 69, 83);
}

// Fields are placed one at a time because the image has no padding. The 16-bit graphic_count sits
// at the odd offset 65, where a compiler would normally not put it in the struct, so copying the
// struct whole would shift the fields after it. The last field ends at 69 + 83 = 152.
void HeaderToImage(const MolHeader* h, uint8_t* p) {
  PutLE16(p + 0, static_cast<uint16_t>(h->kind));
  PutLE16(p + 2, static_cast<uint16_t>(h->revision));
  PutLE16(p + 4, h->atom_count);
  PutLE16(p + 6, h->bond_count);
  std::memcpy(p + 8, h->reserved1, 6);
  PutLE16(p + 14, static_cast<uint16_t>(h->count_c));
  PutLE16(p + 16, static_cast<uint16_t>(h->count_o));
  PutLE16(p + 18, static_cast<uint16_t>(h->count_n));
  PutLE16(p + 20, static_cast<uint16_t>(h->count_s));
  PutLE16(p + 22, static_cast<uint16_t>(h->reserved2));
  PutLE16(p + 24, static_cast<uint16_t>(h->count_other));
  PutLE16(p + 26, static_cast<uint16_t>(h->ring_bond_count));
  PutLE16(p + 28, static_cast<uint16_t>(h->ring_atom_count));
  PutLE16(p + 30, h->smallest_ring);
  std::memcpy(p + 32, h->reserved3, 30);
  PutLE16(p + 62, h->group_count);
  p[64] = h->reserved4;
  PutLE16(p + 65, h->graphic_count);
  p[67] = h->line_width;
  p[68] = h->font_size;
  std::memcpy(p + 69, h->reserved5, 83);
}

void AtomFromImage(const uint8_t* p, bool full, AtomRec* a) {
  a->atom_code = GetLE16(p);
  std::memcpy(a->reserved1, p + 2, 4);
  a->hydrogens = p[6];
  a->mass = p[7];
  a->charge_rad = p[8];
  a->ring_flags = p[9];
  // A compact record stops after byte 9. The caller has read no more than that, so going on would
  // take bytes that do not belong to this record.
  if (!full) return;
  a->fragment = p[10];
  a->degree = p[11];
  a->n_single = p[12];
  a->n_double = p[13];
  a->n_triple = p[14];
  a->n_aromatic = p[15];
  for (int i = 0; i < 6; ++i) a->neighbours[i] = GetLE16(p + 16 + 2 * i);
  std::memcpy(a->label, p + 28, 20);
  // The 20 bytes may come without a terminator. Forcing one keeps string functions inside the
  // label and leaves 19 characters at most.
  a->label[19] = 0;
  a->mark = static_cast<int16_t>(GetLE16(p + 48));
  // The coordinates start at offset 50, which is not a multiple of 4, so they are put together
  // from bytes and not read through a pointer.
  a->x = static_cast<int32_t>(GetLE32(p + 50));
  a->y = static_cast<int32_t>(GetLE32(p + 54));
  a->z = static_cast<int32_t>(GetLE32(p + 58));
  a->partial_charge = voka::GetLEFloat(p + 62);
  a->hidden = p[66];
  a->group = p[67];
  a->atom_flags = GetLE16(p + 68);
  std::memcpy(a->reserved2, p + 70, 2);
  a->atom_key = GetLE16(p + 72);
  a->label_number = static_cast<int16_t>(GetLE16(p + 74));
  std::memcpy(a->reserved3, p + 76, 4);
  a->parity = GetLE16(p + 80);
}

// Mirror of AtomFromImage. In the full form the last field ends at 80 + 2 = 82, the size the
// caller writes; in the compact form bytes 0 to 9 are set.
void AtomToImage(const AtomRec* a, bool full, uint8_t* p) {
  PutLE16(p, a->atom_code);
  std::memcpy(p + 2, a->reserved1, 4);
  p[6] = a->hydrogens;
  p[7] = a->mass;
  p[8] = a->charge_rad;
  p[9] = a->ring_flags;
  if (!full) return;
  p[10] = a->fragment;
  p[11] = a->degree;
  p[12] = a->n_single;
  p[13] = a->n_double;
  p[14] = a->n_triple;
  p[15] = a->n_aromatic;
  for (int i = 0; i < 6; ++i) PutLE16(p + 16 + 2 * i, a->neighbours[i]);
  std::memcpy(p + 28, a->label, 20);
  PutLE16(p + 48, static_cast<uint16_t>(a->mark));
  PutLE32(p + 50, static_cast<uint32_t>(a->x));
  PutLE32(p + 54, static_cast<uint32_t>(a->y));
  PutLE32(p + 58, static_cast<uint32_t>(a->z));
  voka::PutLEFloat(p + 62, a->partial_charge);
  p[66] = a->hidden;
  p[67] = a->group;
  PutLE16(p + 68, a->atom_flags);
  std::memcpy(p + 70, a->reserved2, 2);
  PutLE16(p + 72, a->atom_key);
  PutLE16(p + 74, static_cast<uint16_t>(a->label_number));
  std::memcpy(p + 76, a->reserved3, 4);
  PutLE16(p + 80, a->parity);
}

void BondFromImage(const uint8_t* p, bool full, BondRec* b) {
  b->atom1 = GetLE16(p);
  b->atom2 = GetLE16(p + 2);
  b->bond_type = GetLE16(p + 4);
  b->bond_stereo = GetLE16(p + 6);
  b->bond_ring = GetLE16(p + 8);
  // The compact part holds both atom numbers, type, stereo and ring word, five 16-bit values in 10
  // bytes.
  if (!full) return;
  b->fragment = p[10];
  b->reserved1 = p[11];
  b->mark = GetLE16(p + 12);
  std::memcpy(b->rings, p + 14, 6);
  b->hidden = p[20];
  b->reserved2 = p[21];
  b->db_marks = GetLE16(p + 22);
  b->bond_key = GetLE16(p + 24);
  b->line_width = p[26];
  b->reserved3 = p[27];
}

// Mirror of BondFromImage; the full form fills bytes 0 to 27. A field added on one side has to be
// added at the same offset on the other.
void BondToImage(const BondRec* b, bool full, uint8_t* p) {
  PutLE16(p, b->atom1);
  PutLE16(p + 2, b->atom2);
  PutLE16(p + 4, b->bond_type);
  PutLE16(p + 6, b->bond_stereo);
  PutLE16(p + 8, b->bond_ring);
  if (!full) return;
  p[10] = b->fragment;
  p[11] = b->reserved1;
  PutLE16(p + 12, b->mark);
  std::memcpy(p + 14, b->rings, 6);
  p[20] = b->hidden;
  p[21] = b->reserved2;
  PutLE16(p + 22, b->db_marks);
  PutLE16(p + 24, b->bond_key);
  p[26] = b->line_width;
  p[27] = b->reserved3;
}

// Reads n bytes; false when the data ended first.
bool ReadExact(FileBuffer* buf, int n, uint8_t* out) {
  for (int i = 0; i < n; ++i) {
    int c = HbGetByte(buf);
    // A negative value marks the end of the data. Bytes read before it stay in out, so a caller
    // must not use out after false.
    if (c < 0) return false;
    out[i] = static_cast<uint8_t>(c);
  }
  return true;
}
}  // namespace

int QvxLoadSlot(FileBuffer* buffer, int16_t slot, int16_t layout) {
  // Any layout other than 512 is read as compact. The layout is not stored in the image, so
  // loading needs the one used for saving.
  const bool full = layout == kFullImageLayout;
  const int atom_size = full ? kAtomImageSize : kCompactImageSize;
  const int bond_size = full ? kBondImageSize : kCompactImageSize;
  // The old molecule goes first, so an image refused by the checks below leaves the slot empty and
  // not with its former contents.
  QvxMemFree(slot);
  uint8_t head[kHeaderImageSize];
  if (!ReadExact(buffer, kHeaderImageSize, head)) return 0;
  MolHeader image{};
  HeaderFromImage(head, &image);
  // Every count is checked against the bytes present before anything is
  // allocated: only kinds 1 and 2 have records, and the records the header
  // counts must all be there.
  if (image.kind != 1 && image.kind != 2) return 0;
  // Counts copied from a slot's header are never more than a slot holds:
  // the group array stays within 16-bit sizes, and the graphic area holds
  // at most one object per two bytes.
  if (image.group_count > 0xFFFF / kGroupImageSize - 1 || image.graphic_count > kGraphicsBytes / 2) return 0;
  // Taken after the header has been read, so it covers the records alone.
  uint32_t left = HbLength(buffer) - HbTell(buffer);
  // Three atoms and two bonds in full form need 3 * 82 + 2 * 28 = 302 bytes. Groups are left out
  // of the sum because an image may lack them.
  if (static_cast<uint64_t>(image.atom_count) * atom_size + static_cast<uint64_t>(image.bond_count) * bond_size >
      left) {
    return 0;
  }
  // The layout decides the block sizes here, while the kind the slot ends up with comes from the
  // image header copied over below. QvxMem also refuses counts above its limits, such as 7800 full
  // atoms.
  if (!QvxMem(slot, layout == 2 ? 2 : 1, image.atom_count, image.bond_count)) return 0;
  // The image never carries the graphic-object area, so the count copied
  // with the header describes objects that are not there.
  image.graphic_count = 0;
  *QvxHeader(slot) = image;
  // Sized for the largest record read into it: 82 bytes for an atom, against 28 for a bond and 48
  // for a group.
  uint8_t rec[kAtomImageSize];
  // Records that the data does not hold make the image unusable.
  for (int i = 1; i <= image.atom_count; ++i) {
    // The comma expression frees the half-filled slot and then returns 0.
    if (!ReadExact(buffer, atom_size, rec)) return QvxMemFree(slot), 0;
    // The capacities were set from these same counts, so the lookup finds a record for each number
    // in the loop.
    AtomFromImage(rec, full, QvxAtom(slot, i));
  }
  for (int i = 1; i <= image.bond_count; ++i) {
    if (!ReadExact(buffer, bond_size, rec)) return QvxMemFree(slot), 0;
    BondFromImage(rec, full, QvxBond(slot, i));
  }
  // Clipboard images copy the group count but carry no group records: the
  // groups end where the data ends.
  int groups = 0;
  // Groups are optional: if their array cannot be allocated, the molecule still loads, with a
  // group count of 0.
  if (image.group_count > 0 && QvxGroupGrow(slot, image.group_count)) {
    for (int i = 1; i <= image.group_count; ++i) {
      // A group cut off in the middle is dropped, since it is counted after it has been read
      // whole.
      if (!ReadExact(buffer, kGroupImageSize, rec)) break;
      GroupRec* g = QvxGroup(slot, i);
      g->reserved1 = GetLE16(rec);
      g->atom = GetLE16(rec + 2);
      g->bond = GetLE16(rec + 4);
      g->reserved2 = GetLE16(rec + 6);
      std::memcpy(g->label, rec + 8, 40);
      // Limits the label to 39 characters, even when all 40 bytes in the image are in use.
      g->label[39] = 0;
      ++groups;
    }
  }
  // Replaces the count from the image with the groups really read: a header that says 5, followed
  // by two whole records, leaves 2.
  QvxHeader(slot)->group_count = static_cast<uint16_t>(groups);
  return 1;
}

int32_t QvxSaveSlot(FileBuffer* buffer, int16_t slot, int16_t layout, int with_groups) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 0;
  const bool full = layout == kFullImageLayout;
  // Works on a copy, so leaving out the groups changes the image and not the slot. The copy still
  // carries graphic_count, which QvxLoadSlot sets to 0.
  MolHeader copy = *h;
  if (!with_groups) copy.group_count = 0;
  // The header is the largest piece, so the same buffer serves for each record that follows.
  uint8_t rec[kHeaderImageSize];
  HeaderToImage(&copy, rec);
  int32_t total = HbWrite(buffer, kHeaderImageSize, rec);
  for (int i = 1; i <= h->atom_count; ++i) {
    std::memset(rec, 0, sizeof rec);
    // The header's counts must not exceed the slot's capacities: QvxAtom gives null beyond them,
    // and AtomToImage reads through the pointer. The same holds for the bonds below.
    AtomToImage(QvxAtom(slot, i), full, rec);
    total += HbWrite(buffer, full ? kAtomImageSize : kCompactImageSize, rec);
  }
  for (int i = 1; i <= h->bond_count; ++i) {
    std::memset(rec, 0, sizeof rec);
    BondToImage(QvxBond(slot, i), full, rec);
    total += HbWrite(buffer, full ? kBondImageSize : kCompactImageSize, rec);
  }
  // Uses the count in the copy, which is 0 when the groups are not wanted, so the header and the
  // records agree.
  for (int i = 1; i <= copy.group_count; ++i) {
    GroupRec* g = QvxGroup(slot, i);
    // Stops at the first number without a record, for example when the slot has no group array.
    if (!g) break;
    std::memset(rec, 0, sizeof rec);
    PutLE16(rec, g->reserved1);
    PutLE16(rec + 2, g->atom);
    PutLE16(rec + 4, g->bond);
    PutLE16(rec + 6, g->reserved2);
    std::memcpy(rec + 8, g->label, 40);
    total += HbWrite(buffer, kGroupImageSize, rec);
  }
  // With each write complete, three atoms, two bonds and one group in full form give 152 + 246 +
  // 56 + 48 = 502. A result of 0 can mean a slot without a header.
  return total;
}
