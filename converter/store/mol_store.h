// The molecule store: four numbered slots, each with a header, atom and
// bond records in up to 20 blocks, abbreviation groups, a graphic-object
// area and a name. Records are numbered from 1; record 0 is never used.
#pragma once

#include <cstdint>

struct FileBuffer;

constexpr int kMolSlots = 4;
constexpr int kMaxBlocks = 20;
constexpr int kBlockBytes = 32000;
constexpr int kGraphicsBytes = 4000;
constexpr int kMolNameSize = 80;
constexpr int kHeaderImageSize = 152;
constexpr int kAtomImageSize = 82;
constexpr int kBondImageSize = 28;
constexpr int kCompactImageSize = 10;
constexpr int kGroupImageSize = 48;
constexpr int kFullImageLayout = 512;

// Bond type bits.
constexpr uint16_t kBondSingle = 1;
constexpr uint16_t kBondDouble = 2;
constexpr uint16_t kBondTriple = 4;
constexpr uint16_t kBondAromSingle = 8;
constexpr uint16_t kBondAromDouble = 16;

// Atom flag bits.
constexpr uint16_t kAtomTerminalLabel = 0x0002;
constexpr uint16_t kAtomNoHydrogens = 0x0010;
constexpr uint16_t kAtomShowHydrogens = 0x0020;
constexpr uint16_t kAtomDot = 0x0040;
constexpr uint16_t kAtomCircle = 0x0080;
constexpr uint16_t kAtomAlias = 0x0100;
constexpr uint16_t kAtomHAbove = 0x0400;
constexpr uint16_t kAtomHBelow = 0x0800;
constexpr uint16_t kAtomHRight = 0x1000;
constexpr uint16_t kAtomHLeft = 0x2000;
constexpr uint16_t kAtomPlacementBits = 0x3C00;

struct MolHeader {
  int16_t kind;
  int16_t revision;
  uint16_t atom_count;
  uint16_t bond_count;
  uint8_t reserved1[6];
  int16_t count_c, count_o, count_n, count_s;
  int16_t reserved2;
  int16_t count_other;
  int16_t ring_bond_count;
  int16_t ring_atom_count;
  uint16_t smallest_ring;
  uint8_t reserved3[30];
  uint16_t group_count;
  uint8_t reserved4;
  uint16_t graphic_count;
  uint8_t line_width;
  uint8_t font_size;
  uint8_t reserved5[83];
};

struct AtomRec {
  uint16_t atom_code;
  uint8_t reserved1[4];
  uint8_t hydrogens;  // low nibble valence, high nibble implicit hydrogens
  uint8_t mass;
  uint8_t charge_rad;
  uint8_t ring_flags;  // bit 0 ring atom, bit 4 aromatic
  uint8_t fragment;
  uint8_t degree;
  uint8_t n_single, n_double, n_triple, n_aromatic;
  uint16_t neighbours[6];
  char label[20];
  int16_t mark;
  int32_t x, y, z;
  float partial_charge;
  uint8_t hidden;
  uint8_t group;
  uint16_t atom_flags;
  uint8_t reserved2[2];
  uint16_t atom_key;
  int16_t label_number;
  uint8_t reserved3[4];
  uint16_t parity;
};

struct BondRec {
  uint16_t atom1, atom2;
  uint16_t bond_type;
  uint16_t bond_stereo;
  uint16_t bond_ring;
  uint8_t fragment;
  uint8_t reserved1;
  uint16_t mark;
  uint8_t rings[6];
  uint8_t hidden;
  uint8_t reserved2;
  uint16_t db_marks;
  uint16_t bond_key;
  uint8_t line_width;
  uint8_t reserved3;
};

struct GroupRec {
  uint16_t reserved1;
  uint16_t atom;
  uint16_t bond;
  uint16_t reserved2;
  char label[40];
};

struct MolSlot {
  MolHeader* header;
  GroupRec* groups;
  uint8_t* graphics;
  uint16_t atom_size;
  int16_t atom_capacity;
  int16_t atom_block_end[kMaxBlocks];
  AtomRec* atom_block[kMaxBlocks];
  uint16_t bond_size;
  int16_t bond_capacity;
  int16_t bond_block_end[kMaxBlocks];
  BondRec* bond_block[kMaxBlocks];
  uint16_t group_bytes;
  uint16_t group_size;
  uint16_t group_capacity;
  uint16_t graphics_bytes;
  char name[kMolNameSize];
};

// Capacity limits that follow from 20 blocks (kind 1 and kind 2).
int QvxMaxAtoms(int kind);
int QvxMaxBonds(int kind);

// Allocation. A request beyond 20 blocks gives 0 and changes nothing.
int QvxMem(int16_t slot, int16_t kind, int32_t atom_capacity, int32_t bond_capacity);
int QvxMemGrow(int16_t slot, int32_t more_atoms, int32_t more_bonds);
int QvxGroupGrow(int16_t slot, int32_t more_groups);
int QvxMemFree(int16_t slot);
MolSlot* QvxSlot(int16_t slot);

MolHeader* QvxHeader(int16_t slot);
AtomRec* QvxAtom(int16_t slot, int32_t n);
BondRec* QvxBond(int16_t slot, int32_t n);
GroupRec* QvxGroup(int16_t slot, int32_t n);
uint8_t* QvxGraphic(int16_t slot, int32_t n);
// Length of graphic object n, 0 when it does not exist.
uint16_t QvxGraphicLength(int16_t slot, int32_t n);
// The new object's number; 0 without an area or when it does not fit.
int QvxGraphicAdd(int16_t slot, uint16_t length, const void* data);

int QvxAtomCount(int16_t slot);
int QvxBondCount(int16_t slot);
int QvxGroupCount(int16_t slot);
int QvxGraphicCount(int16_t slot);
int QvxKind(int16_t slot);

int QvxClearAtomMarks(int16_t slot);
int QvxClearAtomRingFlags(int16_t slot);
int QvxMaskAtomRingFlags(int16_t slot, uint8_t bits);
int QvxClearBondMarks(int16_t slot);
int QvxClearBondRingFlags(int16_t slot);
int QvxFindAtomKey(int16_t slot, uint16_t key);

int QvxSetName(int16_t slot, const char* text);
int QvxGetName(int16_t slot, char* out);  // out holds 80 characters

// Slot image (layout 512 full records, otherwise compact records).
int QvxLoadSlot(FileBuffer* buffer, int16_t slot, int16_t layout);
// Writes the image of a slot; returns the bytes written.
int32_t QvxSaveSlot(FileBuffer* buffer, int16_t slot, int16_t layout, int with_groups);

uint8_t QvxSetCharge(AtomRec* atom, int charge);
int QvxGetCharge(const AtomRec* atom);
uint8_t QvxSetRadical(AtomRec* atom, int radical);
int QvxGetRadical(const AtomRec* atom);
