/*
 * Checks the numbered slots that hold a molecule's atoms, bonds, groups and graphic objects, and
 * the images they are saved to and loaded from. QvxMem empties a slot and allocates it for a kind
 * and its capacities, QvxMemGrow enlarges it, and the accessors return null for numbers the slot
 * does not hold. QvxLoadSlot fills a slot from a buffer and refuses images whose counts do not
 * fit. Slots keep their contents between tests, so a test allocates or loads a slot before relying
 * on what is in it.
 */
#include "converter/store/mol_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"

namespace {

TEST(MolStore, ZeroCapacitiesGiveOneAtomAndOneBond) {
  // The arguments are slot, kind, atom capacity and bond capacity. A capacity of 0 is raised to 1,
  // and record 0 exists besides the numbered ones, so atoms 0 and 1 are there and 2 is not.
  ASSERT_EQ(QvxMem(1, 1, 0, 0), 1);
  EXPECT_NE(QvxAtom(1, 0), nullptr);
  EXPECT_NE(QvxAtom(1, 1), nullptr);
  EXPECT_EQ(QvxAtom(1, 2), nullptr);
  EXPECT_NE(QvxBond(1, 1), nullptr);
  EXPECT_EQ(QvxBond(1, 2), nullptr);
  EXPECT_EQ(QvxAtom(1, -1), nullptr);
  EXPECT_EQ(QvxHeader(1)->revision, 10);
}

TEST(MolStore, BlocksSplitAtRecordsPerBlockAndGrowKeepsRecords) {
  ASSERT_EQ(QvxMem(1, 1, 1000, 10), 1);
  MolSlot* s = QvxSlot(1);
  EXPECT_EQ(s->atom_block_end[0], 390);
  EXPECT_EQ(s->atom_block_end[1], 780);
  // Each entry is the first number after its block. Capacity 1000 needs 1001 records because of
  // record 0: two full blocks of 390 end at 390 and 780, the rest ends at 1001, and 0 marks an
  // unused entry.
  EXPECT_EQ(s->atom_block_end[2], 1001);
  EXPECT_EQ(s->atom_block_end[3], 0);
  for (int i = 1; i <= 1000; ++i) QvxAtom(1, i)->x = i * 7;
  AtomRec* early = QvxAtom(1, 100);
  ASSERT_EQ(QvxMemGrow(1, 100, 0), 1);
  // Growing by 100 extends the partly filled last block instead of starting a new one. Pointers
  // into that block should be fetched again afterwards, as it may have moved.
  EXPECT_EQ(s->atom_block_end[2], 1101);
  EXPECT_EQ(QvxAtom(1, 100), early);  // full blocks keep their addresses
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(QvxAtom(1, i)->x, i * 7) << i;
  EXPECT_NE(QvxAtom(1, 1100), nullptr);
  EXPECT_EQ(QvxAtom(1, 1101), nullptr);
}

TEST(MolStore, RequestsBeyondTwentyBlocksAreRefused) {
  // 20 blocks of 390 records, less record 0, leave 7799 atoms; for bonds 20 * 1142 - 1 gives
  // 22839.
  EXPECT_EQ(QvxMaxAtoms(1), 20 * 390 - 1);
  EXPECT_EQ(QvxMaxBonds(1), 20 * 1142 - 1);
  EXPECT_EQ(QvxMem(1, 1, 20 * 390, 1), 0);
  // A refused QvxMem leaves the slot empty, so the earlier molecule is lost as well.
  EXPECT_EQ(QvxHeader(1), nullptr);
  ASSERT_EQ(QvxMem(1, 1, 20 * 390 - 1, 20 * 1142 - 1), 1);
  EXPECT_NE(QvxAtom(1, 7799), nullptr);
  EXPECT_EQ(QvxMemGrow(1, 1, 0), 0);
  // A refused QvxMemGrow, in contrast, leaves the slot as it was.
  EXPECT_EQ(QvxSlot(1)->atom_capacity, 7799);
  EXPECT_EQ(QvxMemGrow(1, 0, 1), 0);
}

// A compact slot is limited by the 16-bit numbers, not by its blocks: at
// the limit every record, the last ones too, has a place of its own, and
// growing past it is refused.
TEST(MolStore, CompactSlotAtTheNumberLimitFindsItsLastRecords) {
  const int max = QvxMaxAtoms(2);
  ASSERT_EQ(QvxMem(1, 2, max, 1), 1);
  for (int n = 31990; n <= max; ++n) {
    ASSERT_NE(QvxAtom(1, n), nullptr) << n;
    QvxAtom(1, n)->x = n;
  }
  // Compared in a second loop after all values are written: if two numbers shared a record, the
  // later write would have changed the earlier value.
  for (int n = 31990; n <= max; ++n) EXPECT_EQ(QvxAtom(1, n)->x, n) << n;
  EXPECT_EQ(QvxAtom(1, max + 1), nullptr);
  EXPECT_EQ(QvxMemGrow(1, 1, 0), 0);
  EXPECT_EQ(QvxMem(1, 2, max + 1, 1), 0);
  QvxMemFree(1);
}

TEST(MolStore, MemReleasesEverythingBeforeAllocating) {
  ASSERT_EQ(QvxMem(2, 1, 500, 500), 1);
  ASSERT_EQ(QvxGroupGrow(2, 3), 1);
  const int blocks = HMemBlockCountForTest();
  QvxHeader(2)->atom_count = 5;
  QvxSetName(2, "old");
  ASSERT_EQ(QvxMem(2, 1, 500, 500), 1);
  EXPECT_EQ(HMemBlockCountForTest(), blocks - 1);  // the group array is gone
  EXPECT_EQ(QvxAtomCount(2), 0);
  EXPECT_EQ(QvxGroupCount(2), 0);
  EXPECT_EQ(QvxGroup(2, 1), nullptr);
  char name[80];
  EXPECT_EQ(QvxGetName(2, name), 0);
  QvxMemFree(2);
  EXPECT_EQ(QvxHeader(2), nullptr);
}

TEST(MolStore, GraphicObjectsFollowEachOtherAndTheAreaIsBounded) {
  ASSERT_EQ(QvxMem(1, 1, 1, 1), 1);
  std::vector<uint8_t> a(30, 1), b(34, 2);
  EXPECT_EQ(QvxGraphicAdd(1, 30, a.data()), 1);
  EXPECT_EQ(QvxGraphicAdd(1, 34, b.data()), 2);
  // An object is stored after its own two length bytes, so the first starts at offset 2 and the
  // second at 2 + 30 + 2 = 34.
  EXPECT_EQ(QvxGraphic(1, 2), QvxSlot(1)->graphics + 2 + 30 + 2);
  EXPECT_EQ(QvxGraphicLength(1, 2), 34);
  EXPECT_EQ(QvxGraphic(1, 3), nullptr);
  // The two objects take 32 + 36 = 68 bytes of the 4000. With two more for the length 3930 are
  // left: 3931 is refused and 3930 fits to the last byte.
  std::vector<uint8_t> big(4000 - 68 - 2);
  EXPECT_EQ(QvxGraphicAdd(1, static_cast<uint16_t>(big.size() + 1), big.data()), 0);
  EXPECT_EQ(QvxGraphicAdd(1, static_cast<uint16_t>(big.size()), big.data()), 3);
  EXPECT_EQ(QvxGraphicAdd(1, 0, nullptr), 0);
  EXPECT_EQ(QvxGraphicCount(1), 3);
}

TEST(MolStore, ObjectsThatTheAreaDoesNotHoldAreMissing) {
  ASSERT_EQ(QvxMem(1, 1, 1, 1), 1);
  // A count that claims more objects than the area holds: the zeroed area
  // reads as 2000 objects without data, the last of them at its very end.
  QvxHeader(1)->graphic_count = 65535;
  EXPECT_EQ(QvxGraphic(1, 1), nullptr);
  EXPECT_EQ(QvxGraphic(1, 2000), nullptr);
  EXPECT_EQ(QvxGraphicLength(1, 2000), 0);
  EXPECT_EQ(QvxGraphic(1, 2001), nullptr);
  // With this count the area is taken up to its end, so even four bytes find no place.
  EXPECT_EQ(QvxGraphicAdd(1, 4, "abcd"), 0);
  // An object whose length runs past the area is not there either.
  QvxHeader(1)->graphic_count = 1;
  // Lengths are stored low byte first, so these two bytes read as 0x0FFF = 4095, more than the
  // area of 4000. The largest length that fits is 3998, tried below.
  QvxSlot(1)->graphics[0] = 0xFF;
  QvxSlot(1)->graphics[1] = 0x0F;
  EXPECT_EQ(QvxGraphic(1, 1), nullptr);
  EXPECT_EQ(QvxGraphicLength(1, 1), 0);
  QvxSlot(1)->graphics[0] = static_cast<uint8_t>((4000 - 2) & 0xFF);
  QvxSlot(1)->graphics[1] = static_cast<uint8_t>((4000 - 2) >> 8);
  EXPECT_EQ(QvxGraphic(1, 1), QvxSlot(1)->graphics + 2);
  EXPECT_EQ(QvxGraphicLength(1, 1), 3998);
}

TEST(MolStore, ChargeAndRadicalPacking) {
  AtomRec a{};
  QvxSetRadical(&a, 2);
  QvxSetCharge(&a, -2);
  EXPECT_EQ(QvxGetCharge(&a), -2);
  EXPECT_EQ(QvxGetRadical(&a), 2);
  QvxSetCharge(&a, 3);
  EXPECT_EQ(QvxGetCharge(&a), 3);
  // The charge sits in the upper four bits and the radical in the lower four, so 3 and 2 give
  // 0x32. Each setter must leave the other half alone.
  EXPECT_EQ(a.charge_rad, 0x32);
}

TEST(MolStore, FindAtomKeyGivesLowestNumberAndKindTwoIsRefused) {
  ASSERT_EQ(QvxMem(1, 1, 5, 1), 1);
  // QvxMem leaves the count at 0, and the search goes by the count and not by the capacity, so it
  // is set by hand.
  QvxHeader(1)->atom_count = 5;
  QvxAtom(1, 2)->atom_key = 9;
  QvxAtom(1, 4)->atom_key = 9;
  EXPECT_EQ(QvxFindAtomKey(1, 9), 2);
  EXPECT_EQ(QvxFindAtomKey(1, 8), 0);
  ASSERT_EQ(QvxMem(1, 2, 5, 1), 1);
  QvxHeader(1)->atom_count = 5;
  EXPECT_EQ(QvxClearAtomMarks(1), 0);
  // Key 0 would match fresh zeroed records, so the 0 returned here means that the kind is refused,
  // not that no atom fits.
  EXPECT_EQ(QvxFindAtomKey(1, 0), 0);
}

TEST(MolStore, NameIsCutAt79Characters) {
  ASSERT_EQ(QvxMem(1, 1, 1, 1), 1);
  std::string longname(120, 'n');
  // The result is the length of the name given, not of the 79 characters stored.
  EXPECT_EQ(QvxSetName(1, longname.c_str()), 120);
  char out[80];
  EXPECT_EQ(QvxGetName(1, out), 79);
}

// Lays out an image by hand: a header of 152 bytes, then 10 bytes for an atom, 10 for a bond and
// 48 for a group. The group count in the header and the number of group records are separate
// arguments, so a test can make them disagree. Counts are written to their low byte alone and must
// stay below 256.
std::vector<uint8_t> CompactImage(uint16_t atoms, uint16_t bonds, uint16_t groups, int group_records) {
  std::vector<uint8_t> img(152, 0);
  img[0] = 1;
  img[4] = static_cast<uint8_t>(atoms);
  img[6] = static_cast<uint8_t>(bonds);
  img[62] = static_cast<uint8_t>(groups);
  img[65] = 7;  // graphic_count, stored unaligned
  for (int i = 0; i < atoms; ++i) {
    // Numbers are stored low byte first, so 0x06, 0x80 is the atom code 0x8006. In 0x21 the upper
    // half is charge 2 and the lower half radical 1.
    uint8_t rec[10] = {0x06, 0x80, 0, 0, 0, 0, 0x34, 13, 0x21, 1};
    img.insert(img.end(), rec, rec + 10);
  }
  for (int i = 0; i < bonds; ++i) {
    uint8_t rec[10] = {1, 0, 2, 0, 2, 0, 0, 0, 1, 0};
    img.insert(img.end(), rec, rec + 10);
  }
  for (int i = 0; i < group_records; ++i) {
    uint8_t rec[48] = {0, 0, 2, 0, 1, 0, 0, 0, 'C', 'O', '2', 'H'};
    img.insert(img.end(), rec, rec + 48);
  }
  return img;
}

TEST(SlotImage, CompactImageLoadsIntoFullRecords) {
  auto img = CompactImage(2, 1, 1, 1);
  FileBuffer* b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  ASSERT_EQ(QvxLoadSlot(b, 1, 1), 1);
  HbUnregister(b);
  EXPECT_EQ(QvxKind(1), 1);
  EXPECT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxBondCount(1), 1);
  // The header said 7, but the count must drop to 0, or later calls would look for objects that
  // were never loaded.
  EXPECT_EQ(QvxGraphicCount(1), 0);  // the image holds no graphic objects
  AtomRec* a = QvxAtom(1, 2);
  EXPECT_EQ(a->atom_code, 0x8006);
  EXPECT_EQ(a->hydrogens, 0x34);
  EXPECT_EQ(a->mass, 13);
  EXPECT_EQ(QvxGetCharge(a), 2);
  EXPECT_EQ(a->ring_flags, 1);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, 2);
  EXPECT_EQ(QvxBond(1, 1)->bond_ring, 1);
  ASSERT_EQ(QvxGroupCount(1), 1);
  EXPECT_EQ(QvxGroup(1, 1)->atom, 2);
  EXPECT_STREQ(QvxGroup(1, 1)->label, "CO2H");
}

TEST(SlotImage, GroupCountWithoutRecordsStopsAtTheEndOfTheData) {
  auto img = CompactImage(2, 1, 3, 0);
  FileBuffer* b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  // Missing groups do not make the load fail, unlike missing atoms or bonds; the count is set to
  // the groups actually read.
  ASSERT_EQ(QvxLoadSlot(b, 1, 1), 1);
  HbUnregister(b);
  EXPECT_EQ(QvxGroupCount(1), 0);
}

TEST(SlotImage, TruncatedRecordsAreRefused) {
  auto img = CompactImage(2, 1, 0, 0);
  // 15 bytes after the header hold one atom and half of the second.
  img.resize(152 + 15);
  FileBuffer* b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  EXPECT_EQ(QvxLoadSlot(b, 1, 1), 0);
  HbUnregister(b);
  EXPECT_EQ(QvxHeader(1), nullptr);
  std::vector<uint8_t> huge(152, 0xFF);  // counts of 65535
  b = HbRegisterMemBuffer(huge.data(), 152);
  EXPECT_EQ(QvxLoadSlot(b, 1, 1), 0);
  HbUnregister(b);
}

TEST(SlotImage, KindsWithoutRecordsAndCountsBeyondTheDataAreRefused) {
  auto img = CompactImage(2, 1, 0, 0);
  img[0] = 8;
  FileBuffer* b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  EXPECT_EQ(QvxLoadSlot(b, 1, 1), 0);
  HbUnregister(b);
  // Group and graphic counts beyond what any slot holds.
  img = CompactImage(2, 1, 0, 0);
  // This is the high byte of the group count at 62, so 0x7400 is read. The image is built anew
  // before each change, so that one wrong value at a time causes the refusal.
  img[63] = 0x74;  // 29696 groups
  b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  EXPECT_EQ(QvxLoadSlot(b, 1, 1), 0);
  HbUnregister(b);
  img = CompactImage(2, 1, 0, 0);
  // Together with the 7 already at 65 this gives 0x0807 = 2055, above the 2000 objects that can
  // fit in 4000 bytes at two length bytes each.
  img[66] = 0x08;  // 2055 graphic objects
  b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  EXPECT_EQ(QvxLoadSlot(b, 1, 1), 0);
  HbUnregister(b);
  img = CompactImage(2, 1, 0, 0);
  // 255 atoms would need 2550 bytes, while 30 follow the header.
  img[4] = 0xFF;  // 255 atoms, two of them present
  b = HbRegisterMemBuffer(img.data(), static_cast<uint32_t>(img.size()));
  EXPECT_EQ(QvxLoadSlot(b, 1, 1), 0);
  HbUnregister(b);
  EXPECT_EQ(QvxHeader(1), nullptr);
}

TEST(SlotImage, FullImageRoundTripsEveryField) {
  ASSERT_EQ(QvxMem(3, 1, 2, 1), 1);
  MolHeader* h = QvxHeader(3);
  h->atom_count = 2;
  h->bond_count = 1;
  h->line_width = 3;
  h->font_size = 12;
  AtomRec* a = QvxAtom(3, 2);
  a->atom_code = 0x8008;
  std::strcpy(a->label, "OMe");
  a->x = -123456;
  a->y = 77;
  a->z = 5;
  a->partial_charge = -0.25f;
  a->atom_flags = 0x1100;
  a->atom_key = 42;
  a->parity = 5;
  a->neighbours[5] = 0x1234;
  BondRec* bd = QvxBond(3, 1);
  bd->atom1 = 1;
  bd->atom2 = 2;
  bd->bond_type = 16;
  bd->rings[2] = 9;
  bd->db_marks = 2;
  bd->line_width = 4;
  std::vector<uint8_t> buf(1000);
  FileBuffer* w = HbRegisterMemBuffer(buf.data(), 1000);
  // 152 for the header, 82 for each of the two atoms and 28 for the bond make 344 bytes.
  EXPECT_EQ(QvxSaveSlot(w, 3, 512, 1), 152 + 2 * 82 + 28);
  HbUnregister(w);
  FileBuffer* r = HbRegisterMemBuffer(buf.data(), 1000);
  // Loaded into slot 1 and not back into 3, so the values compared below cannot be left over from
  // the source. The 512 given when saving is given again here.
  ASSERT_EQ(QvxLoadSlot(r, 1, 512), 1);
  HbUnregister(r);
  AtomRec* b = QvxAtom(1, 2);
  EXPECT_EQ(b->atom_code, 0x8008);
  EXPECT_STREQ(b->label, "OMe");
  EXPECT_EQ(b->x, -123456);
  EXPECT_EQ(b->y, 77);
  // -0.25 has an exact binary form, so a difference would come from the storing and not from
  // rounding.
  EXPECT_FLOAT_EQ(b->partial_charge, -0.25f);
  EXPECT_EQ(b->atom_flags, 0x1100);
  EXPECT_EQ(b->atom_key, 42);
  EXPECT_EQ(b->parity, 5);
  EXPECT_EQ(b->neighbours[5], 0x1234);
  EXPECT_EQ(QvxBond(1, 1)->rings[2], 9);
  EXPECT_EQ(QvxBond(1, 1)->db_marks, 2);
  EXPECT_EQ(QvxBond(1, 1)->line_width, 4);
  EXPECT_EQ(QvxHeader(1)->font_size, 12);
}

}  // namespace
