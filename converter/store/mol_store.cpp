// Slot allocation, growth and record lookup. Requests that would need more
// than 20 blocks, or record numbers beyond 32766, are refused.
#include "converter/store/mol_store.h"

#include <cstring>

#include "converter/store/mem_manager.h"
#include "converter/store/messages.h"

namespace {
// Keeps molecules in a fixed table of slots and hands out pointers to their numbered records.
// QvxMem empties a slot and lays out its header, graphic area and blocks; QvxMemGrow and
// QvxGroupGrow enlarge it later, and the lookups turn a record number into a block and an index.
// Growing may move records, so pointers obtained earlier must be fetched again. The header's
// counts are separate from the capacities: growing leaves the counts alone. Statics start zeroed,
// so an unused slot has null pointers and its lookups give null.
MolSlot g_slots[kMolSlots];

MolSlot* SlotOf(int16_t slot) {
  if (slot < 0 || slot >= kMolSlots) return nullptr;
  return &g_slots[slot];
}

// Counts by the size of a record in the image, not by sizeof(Rec): 32000 / 82 = 390 atoms, 32000 /
// 28 = 1142 bonds, 32000 / 10 = 3200 compact records. A size of 0 is taken as 1 to avoid dividing
// by zero.
int PerBlock(uint16_t record_size) { return kBlockBytes / (record_size ? record_size : 1); }

// Block ends are signed 16-bit and lie one past the last number a block
// holds, so the numbers stop at 32766 (a compact slot could hold more).
int MaxRecords(uint16_t record_size) {
  // One place goes to the unused record 0. Atoms: 20 * 390 - 1 = 7799; bonds: 20 * 1142 - 1 =
  // 22839; compact records would reach 63999 and are held at 32766.
  int n = kMaxBlocks * PerBlock(record_size) - 1;
  return n > 32766 ? 32766 : n;
}

template <typename Rec>
void ReleaseBlocks(Rec** blocks, int16_t* ends) {
  // Goes through all the blocks whatever the capacity was. An end of 0 marks a block as unused for
  // Lookup and makes LayoutBlocks allocate it afresh.
  for (int k = 0; k < kMaxBlocks; ++k) {
    if (blocks[k]) HMemFree(blocks[k]);
    blocks[k] = nullptr;
    ends[k] = 0;
  }
}

// Clearing each pointer after its memory is freed makes a second call harmless. With the header
// null, QvxAtom and QvxBond refuse the slot, although its old capacities are still stored.
void Release(MolSlot* s) {
  if (s->header) HMemFree(s->header);
  if (s->groups) HMemFree(s->groups);
  if (s->graphics) HMemFree(s->graphics);
  s->header = nullptr;
  s->groups = nullptr;
  s->graphics = nullptr;
  ReleaseBlocks(s->atom_block, s->atom_block_end);
  ReleaseBlocks(s->bond_block, s->bond_block_end);
  s->group_capacity = 0;
  s->group_bytes = 0;
}

// Lays out blocks for numbers 0..capacity, keeping the records of blocks
// whose range stays the same and copying those whose range changes.
template <typename Rec>
bool LayoutBlocks(Rec** blocks, int16_t* ends, uint16_t record_size, int capacity,
                  const char* kind_name) {
  // Example for atoms: capacity 100 gives one block ending at 101. Growing to 500 replaces it with
  // a block of 390 records, copies the old 101 and adds a second block for 390 to 500, ending at
  // 501.
  int per = PerBlock(record_size);
  int covered = 0;
  for (int k = 0; k < kMaxBlocks && covered < capacity + 1; ++k) {
    int n = capacity + 1 - covered;
    if (n > per) n = per;
    int end = covered + n;
    // An equal end means an equal range, since the blocks before it are full. Such a block keeps
    // its memory, and pointers into it stay valid.
    if (end != ends[k]) {
      // Memory is taken by sizeof(Rec), with room for one record beyond the range.
      Rec* block = static_cast<Rec*>(HMemAllocLarge(static_cast<uint32_t>(sizeof(Rec)) * (n + 1)));
      HmTrace("QvxMem: %s block %d %d", kind_name, k, record_size * (n + 1));
      if (!block) return false;
      if (blocks[k]) {
        // The end stored is absolute, so taking off the start of the range gives the number of old
        // records. An unused block has end 0 and no pointer, so nothing is copied for it.
        int old = ends[k] - covered;
        if (old > n + 1) old = n + 1;
        if (old > 0) std::memcpy(block, blocks[k], sizeof(Rec) * old);
        HMemFree(blocks[k]);
      }
      blocks[k] = block;
      ends[k] = static_cast<int16_t>(end);
    }
    covered = end;
  }
  return true;
}

template <typename Rec>
Rec* Lookup(Rec* const* blocks, const int16_t* ends, int capacity, int32_t n) {
  // The capacity is the bound, not the header's count, so records can be filled in before the
  // count is raised. Number 0 is accepted and gives the unused record.
  if (n < 0 || n > capacity) return nullptr;
  int start = 0;
  for (int k = 0; k < kMaxBlocks; ++k) {
    if (ends[k] == 0) return nullptr;
    // The first end above n belongs to the block that holds it. With ends 390 and 501, atom 400 is
    // passed over by the first block and becomes index 400 - 390 = 10 in the second.
    if (ends[k] > n) return blocks[k] + (n - start);
    start = ends[k];
  }
  return nullptr;
}
}  // namespace

int QvxMaxAtoms(int kind) { return MaxRecords(kind == 2 ? kCompactImageSize : kAtomImageSize); }
int QvxMaxBonds(int kind) { return MaxRecords(kind == 2 ? kCompactImageSize : kBondImageSize); }

MolSlot* QvxSlot(int16_t slot) { return SlotOf(slot); }

int QvxMem(int16_t slot, int16_t kind, int32_t atom_capacity, int32_t bond_capacity) {
  MolSlot* s = SlotOf(slot);
  if (!s) return 0;
  // Groups go as well, so QvxGroupGrow has to be called after QvxMem and not before it.
  Release(s);
  // At least one record is laid out, so an empty molecule still has a block of each sort.
  if (atom_capacity < 1) atom_capacity = 1;
  if (bond_capacity < 1) bond_capacity = 1;
  uint16_t atom_size = kind == 2 ? kCompactImageSize : kAtomImageSize;
  uint16_t bond_size = kind == 2 ? kCompactImageSize : kBondImageSize;
  if (atom_capacity > MaxRecords(atom_size) || bond_capacity > MaxRecords(bond_size)) {
    HmTrace("QvxMem: request beyond %d blocks", kMaxBlocks);
    return 0;
  }
  s->header = static_cast<MolHeader*>(HMemAllocLarge(sizeof(MolHeader)));
  s->graphics = static_cast<uint8_t*>(HMemAlloc(kGraphicsBytes));
  if (!s->header || !s->graphics) {
    HmTrace("QvxMem: mol/sym allocation failure");
    Release(s);
    return 0;
  }
  // Sets the counts to zero too. With graphic_count at 0, whatever bytes the graphic area holds
  // are not read as objects.
  std::memset(s->header, 0, sizeof(MolHeader));
  s->header->kind = kind;
  s->header->revision = 10;
  s->atom_size = atom_size;
  s->bond_size = bond_size;
  s->group_size = kGroupImageSize;
  s->graphics_bytes = kGraphicsBytes;
  // The check against MaxRecords keeps both capacities at or below 32766, so the casts lose
  // nothing.
  s->atom_capacity = static_cast<int16_t>(atom_capacity);
  s->bond_capacity = static_cast<int16_t>(bond_capacity);
  HmTrace("QvxMem: Atoms BlkSz = %d", PerBlock(atom_size));
  if (!LayoutBlocks(s->atom_block, s->atom_block_end, atom_size, atom_capacity, "Atom")) return 0;
  HmTrace("QvxMem: Bonds BlkSz = %d", PerBlock(bond_size));
  if (!LayoutBlocks(s->bond_block, s->bond_block_end, bond_size, bond_capacity, "Bond")) return 0;
  s->group_capacity = 0;
  s->name[0] = 0;
  HmTrace("QvxMem: success");
  return 1;
}

int QvxMemGrow(int16_t slot, int32_t more_atoms, int32_t more_bonds) {
  MolSlot* s = SlotOf(slot);
  if (!s || !s->header || more_atoms < 0 || more_bonds < 0) return 0;
  int32_t atoms = s->atom_capacity + more_atoms;
  int32_t bonds = s->bond_capacity + more_bonds;
  if (atoms > MaxRecords(s->atom_size) || bonds > MaxRecords(s->bond_size)) return 0;
  if (more_atoms) {
    if (!LayoutBlocks(s->atom_block, s->atom_block_end, s->atom_size, atoms, "Atom")) return 0;
    // Stored after the layout has succeeded. If a block cannot be allocated, the old capacity
    // still bounds the lookups, and the records below it are still in place.
    s->atom_capacity = static_cast<int16_t>(atoms);
  }
  if (more_bonds) {
    if (!LayoutBlocks(s->bond_block, s->bond_block_end, s->bond_size, bonds, "Bond")) return 0;
    s->bond_capacity = static_cast<int16_t>(bonds);
  }
  return 1;
}

int QvxGroupGrow(int16_t slot, int32_t more_groups) {
  MolSlot* s = SlotOf(slot);
  if (!s || more_groups < 0) return 0;
  int32_t c = s->group_capacity + more_groups;
  // Keeps group_bytes within 16 bits. With record 0 counted, 1365 records take 65520 bytes, so
  // 1364 groups is the highest capacity.
  if (static_cast<int64_t>(kGroupImageSize) * (c + 1) > 0xFFFF) return 0;
  auto* groups = static_cast<GroupRec*>(HMemAllocLarge(sizeof(GroupRec) * (c + 1)));
  if (!groups) return 0;
  if (s->groups) {
    // Copies record 0 along with the numbered ones, hence the + 1. At capacity 0 there is no
    // numbered group to carry over.
    if (s->group_capacity) std::memcpy(groups, s->groups, sizeof(GroupRec) * (s->group_capacity + 1));
    HMemFree(s->groups);
  }
  s->groups = groups;
  s->group_capacity = static_cast<uint16_t>(c);
  s->group_bytes = static_cast<uint16_t>(kGroupImageSize * (c + 1));
  return 1;
}

int QvxMemFree(int16_t slot) {
  MolSlot* s = SlotOf(slot);
  if (s) Release(s);
  return 1;
}

MolHeader* QvxHeader(int16_t slot) {
  MolSlot* s = SlotOf(slot);
  return s ? s->header : nullptr;
}

AtomRec* QvxAtom(int16_t slot, int32_t n) {
  MolSlot* s = SlotOf(slot);
  if (!s || !s->header) return nullptr;
  return Lookup(s->atom_block, s->atom_block_end, s->atom_capacity, n);
}

BondRec* QvxBond(int16_t slot, int32_t n) {
  MolSlot* s = SlotOf(slot);
  if (!s || !s->header) return nullptr;
  return Lookup(s->bond_block, s->bond_block_end, s->bond_capacity, n);
}

GroupRec* QvxGroup(int16_t slot, int32_t n) {
  MolSlot* s = SlotOf(slot);
  if (!s || !s->groups || n < 0 || n > s->group_capacity) return nullptr;
  return s->groups + n;
}

namespace {
// The length is stored low byte first, whatever the machine's own byte order.
uint16_t LengthAt(const MolSlot* s, int off) {
  return static_cast<uint16_t>(s->graphics[off] | (s->graphics[off + 1] << 8));
}

// Offset of object n's length word, or -1. Every object up to n, its
// length word and its data, must lie inside the area: a count or a length
// that says otherwise does not describe objects that are there.
int GraphicOffset(const MolSlot* s, int32_t n) {
  if (!s->graphics || !s->header || n < 1 || n > s->header->graphic_count) return -1;
  // Objects lie end to end, so n is found by walking from the start. With lengths 5 and 3, object
  // 1 has its length word at 0 and its data at 2 to 6, and object 2 has its length word at 7.
  int off = 0;
  for (int32_t i = 1;; ++i) {
    if (off + 2 > kGraphicsBytes) return -1;
    int end = off + 2 + LengthAt(s, off);
    if (end > kGraphicsBytes) return -1;
    if (i == n) return off;
    off = end;
  }
}
}  // namespace

uint8_t* QvxGraphic(int16_t slot, int32_t n) {
  MolSlot* s = SlotOf(slot);
  if (!s) return nullptr;
  int off = GraphicOffset(s, n);
  // An object without data has nothing to point at (its type byte would
  // lie past it).
  return off < 0 || LengthAt(s, off) == 0 ? nullptr : s->graphics + off + 2;
}

uint16_t QvxGraphicLength(int16_t slot, int32_t n) {
  MolSlot* s = SlotOf(slot);
  if (!s) return 0;
  int off = GraphicOffset(s, n);
  return off < 0 ? 0 : LengthAt(s, off);
}

int QvxGraphicAdd(int16_t slot, uint16_t length, const void* data) {
  MolSlot* s = SlotOf(slot);
  if (!s || !s->graphics || !s->header) return 0;
  // Walks past the existing objects to the first free byte; the area has no stored end.
  int off = 0;
  for (int i = 0; i < s->header->graphic_count; ++i) {
    if (off + 2 > kGraphicsBytes) return 0;
    off += 2 + LengthAt(s, off);
  }
  // Also catches a walk that ended beyond the area, because off alone is then too large. An empty
  // area takes at most 3998 bytes of data.
  if (off + 2 + length > kGraphicsBytes) return 0;  // the area is full
  s->graphics[off] = static_cast<uint8_t>(length);
  s->graphics[off + 1] = static_cast<uint8_t>(length >> 8);
  if (data) {
    std::memcpy(s->graphics + off + 2, data, length);
  } else {
    // Without data the object is reserved and zeroed, to be filled through QvxGraphic.
    std::memset(s->graphics + off + 2, 0, length);
  }
  return ++s->header->graphic_count;
}

int QvxAtomCount(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  return h ? h->atom_count : 0;
}
int QvxBondCount(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  return h ? h->bond_count : 0;
}
int QvxGroupCount(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  return h ? h->group_count : 0;
}
int QvxGraphicCount(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  return h ? h->graphic_count : 0;
}
int QvxKind(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  return h ? h->kind : 0;
}

namespace {
template <typename F>
int ForAtoms(int16_t slot, F f) {
  MolHeader* h = QvxHeader(slot);
  if (!h || h->kind != 1) return 0;
  for (int i = 1; i <= h->atom_count; ++i) {
    if (AtomRec* a = QvxAtom(slot, i)) f(a);
  }
  return h->atom_count;
}
template <typename F>
int ForBonds(int16_t slot, F f) {
  MolHeader* h = QvxHeader(slot);
  if (!h || h->kind != 1) return 0;
  for (int i = 1; i <= h->bond_count; ++i) {
    if (BondRec* b = QvxBond(slot, i)) f(b);
  }
  return h->bond_count;
}
}  // namespace

int QvxClearAtomMarks(int16_t slot) {
  return ForAtoms(slot, [](AtomRec* a) { a->mark = 0; });
}
int QvxClearAtomRingFlags(int16_t slot) {
  return ForAtoms(slot, [](AtomRec* a) { a->ring_flags = 0; });
}
int QvxMaskAtomRingFlags(int16_t slot, uint8_t bits) {
  // Clears the bits given and keeps the rest: with bits 0x10, flags 0x11 become 0x01, so the atom
  // is still a ring atom but no longer aromatic.
  return ForAtoms(slot, [bits](AtomRec* a) { a->ring_flags &= static_cast<uint8_t>(~bits); });
}
int QvxClearBondMarks(int16_t slot) {
  return ForBonds(slot, [](BondRec* b) { b->mark = 0; });
}
int QvxClearBondRingFlags(int16_t slot) {
  return ForBonds(slot, [](BondRec* b) { b->bond_ring = 0; });
}

// Gives the lowest matching number. Atoms start at 1, so 0 can stand for no match.
int QvxFindAtomKey(int16_t slot, uint16_t key) {
  MolHeader* h = QvxHeader(slot);
  if (!h || h->kind != 1) return 0;
  for (int i = 1; i <= h->atom_count; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    if (a && a->atom_key == key) return i;
  }
  return 0;
}

int QvxSetName(int16_t slot, const char* text) {
  MolSlot* s = SlotOf(slot);
  if (!text) text = "";
  int len = static_cast<int>(std::strlen(text));
  if (s) {
    int n = len < kMolNameSize - 1 ? len : kMolNameSize - 1;
    std::memcpy(s->name, text, n);
    s->name[n] = 0;
  }
  // The full length is returned even when the name was cut or the slot does not exist: 100
  // characters store 79 and return 100.
  return len;
}

int QvxGetName(int16_t slot, char* out) {
  MolSlot* s = SlotOf(slot);
  if (!s) {
    out[0] = 0;
    return 0;
  }
  std::strcpy(out, s->name);
  return static_cast<int>(std::strlen(out));
}

uint8_t QvxSetCharge(AtomRec* atom, int charge) {
  int m = charge < 0 ? -charge : charge;
  if (m > 7) m = 7;  // the magnitude has three bits
  // Bit 3 of the nibble is the sign. Charge -2 becomes 2 | 8 = 10 and is stored as 0xA0 above the
  // radical; -9 is first held at 7 and gives 0xF0.
  if (charge < 0) m |= 8;
  atom->charge_rad = static_cast<uint8_t>((m << 4) | (atom->charge_rad & 0x0F));
  return atom->charge_rad;
}

int QvxGetCharge(const AtomRec* atom) {
  // Undoes QvxSetCharge: 0xA0 gives magnitude 2, and the set top bit makes it -2.
  int m = (atom->charge_rad >> 4) & 7;
  return (atom->charge_rad & 0x80) ? -m : m;
}

uint8_t QvxSetRadical(AtomRec* atom, int radical) {
  // Keeps the charge nibble. A radical value above 15 loses its higher bits, so 16 is stored as 0.
  atom->charge_rad = static_cast<uint8_t>((radical & 0x0F) | (atom->charge_rad & 0xF0));
  return atom->charge_rad;
}

int QvxGetRadical(const AtomRec* atom) { return atom->charge_rad & 0x0F; }
