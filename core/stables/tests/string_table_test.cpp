#include "core/stables/string_table.h"

#include "core/memory/mem_convert.h"
#include "core/memory/small_alloc.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Slot(QELSTable table, int32_t slot) {
  char buffer[64];
  buffer[0] = 'x';
  QELGetSTableString(table, slot, buffer, sizeof buffer - 1);
  return buffer;
}

QELGlobalHandle Block(const std::vector<uint8_t>& bytes) {
  return qelBufferToGlobalHandle(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void Put16(std::vector<uint8_t>& bytes, int32_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& bytes, int32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, (value >> 16) & 0xFFFF);
}

void PutText(std::vector<uint8_t>& bytes, const char* text, size_t size) {
  bytes.insert(bytes.end(), text, text + size);
}

TEST(CoreSTable, AddingFillsSlotsThenGrows) {
  size_t blocks = VokaMemoryBlockCount();
  QELSTable table = QELCreateSTable(8);
  for (int32_t i = 1; i <= 8; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "s%d", i);
    EXPECT_EQ(QELAddSTableString(&table, name), i);
  }
  EXPECT_EQ(QELAddSTableString(&table, "ninth"), 9);
  EXPECT_EQ(QELGetSTableSlots(table), 9);
  EXPECT_EQ(QELGetSTableTot(table), 9);
  EXPECT_EQ(QELGetSTableBytes(table), 8 * 3 + 6);

  QELDeleteSTableString(&table, 3);
  EXPECT_EQ(Slot(table, 3), "");
  EXPECT_EQ(QELGetSTableTot(table), 8);
  EXPECT_EQ(QELAddSTableString(&table, "again"), 3);
  EXPECT_EQ(Slot(table, 3), "again");
  EXPECT_EQ(Slot(table, 4), "s4");
  EXPECT_EQ(QELSTableStringEquals(table, 3, "AGAIN"), 1);
  EXPECT_EQ(QELSTableStringEquals(table, 3, "agai"), 0);
  QELFreeSTable(table);
  EXPECT_EQ(VokaMemoryBlockCount(), blocks) << "every string and the slot array freed";
}

TEST(CoreSTable, SettingBeyondTheEndExtends) {
  QELSTable table = QELCreateSTable(8);
  QELSetSTableString(&table, 12, "twelve");
  EXPECT_EQ(QELGetSTableSlots(table), 12);
  EXPECT_EQ(Slot(table, 10), "");
  EXPECT_EQ(Slot(table, 12), "twelve");
  QELSetSTableString(&table, 12, "new");
  EXPECT_EQ(Slot(table, 12), "new");
  EXPECT_EQ(QELGetSTableTot(table), 1);
  EXPECT_EQ(QELGetSTableBytes(table), 4);
  // Slots of 0 or below change nothing.
  QELSetSTableString(&table, 0, "zero");
  QELSetSTableString(&table, -2, "neg");
  QELDeleteSTableString(&table, 0);
  EXPECT_EQ(QELGetSTableTot(table), 1);
  EXPECT_EQ(Slot(table, 0), "");
  EXPECT_EQ(Slot(table, 13), "");
  QELFreeSTable(table);
}

TEST(CoreSTable, NullTablesAnswerZero) {
  QELSTable none = 0;
  EXPECT_EQ(QELAddSTableString(&none, "a"), -1);
  EXPECT_EQ(QELAddSTableString(nullptr, "a"), -1);
  EXPECT_EQ(QELGetSTableTot(0), 0);
  EXPECT_EQ(QELCopySTable(0), 0u);
  EXPECT_EQ(QELPackSTableToBuf(0, nullptr), nullptr);
  EXPECT_EQ(QELConvertSTable(0), 0u);
  QELFreeSTable(0);
  char buffer[4] = "abc";
  QELGetSTableString(0, 1, buffer, 3);
  EXPECT_STREQ(buffer, "abc");
}

TEST(CoreSTable, CopyIsIndependent) {
  QELSTable table = QELCreateSTable(3);
  QELSetSTableString(&table, 1, "one");
  QELSetSTableString(&table, 3, "three");
  QELSTable copy = QELCopySTable(table);
  QELSetSTableString(&table, 1, "changed");
  EXPECT_EQ(Slot(copy, 1), "one");
  EXPECT_EQ(Slot(copy, 2), "");
  EXPECT_EQ(Slot(copy, 3), "three");
  EXPECT_EQ(QELGetSTableSlots(copy), 3);
  QELFreeSTable(table);
  QELFreeSTable(copy);
}

TEST(CoreSTable, PackedFormRoundTrip) {
  QELSTable table = QELCreateSTable(3);
  QELSetSTableString(&table, 1, "ab");
  QELSetSTableString(&table, 3, "c");
  int32_t size = 0;
  uint8_t* packed = static_cast<uint8_t*>(QELPackSTableToBuf(table, &size));
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(size, QELGetSTableSize(table));
  EXPECT_EQ(size, 5 + 3 * 4 + 14);
  const uint8_t expected[] = {2, 0, 0xFD, 0xFF, 3, 0, 3, 0, 'a', 'b', 0, 0, 0, 2, 0, 'c', 0};
  EXPECT_EQ(std::vector<uint8_t>(packed, packed + sizeof expected),
            std::vector<uint8_t>(expected, expected + sizeof expected));

  QELSTable back = QELConvertSTable(qelBufferToGlobalHandle(packed, size));
  ASSERT_NE(back, 0u);
  EXPECT_EQ(QELGetSTableSlots(back), 3);
  EXPECT_EQ(Slot(back, 1), "ab");
  EXPECT_EQ(Slot(back, 2), "");
  EXPECT_EQ(Slot(back, 3), "c");
  EXPECT_EQ(QELGetSTableTot(back), 2);
  qelfree(packed);
  QELFreeSTable(table);
  QELFreeSTable(back);
}

TEST(CoreSTable, OldAndOffsetForms) {
  // Old form: N = 2, M = 3, strings "a" and "b", offsets 0, 2, 0.
  std::vector<uint8_t> old_form;
  Put16(old_form, 77);
  Put16(old_form, 4);
  Put16(old_form, 2);
  Put16(old_form, 3);
  PutText(old_form, "a\0b\0\0\0", 6);
  for (int32_t offset : {0, 2, 0}) Put16(old_form, offset);
  QELSTable table = QELConvertSTable(Block(old_form));
  ASSERT_NE(table, 0u);
  EXPECT_EQ(QELGetSTableSlots(table), 3);
  EXPECT_EQ(Slot(table, 1), "a");
  EXPECT_EQ(Slot(table, 2), "b");
  EXPECT_EQ(Slot(table, 3), "");
  QELFreeSTable(table);

  std::vector<uint8_t> offset_form;
  Put16(offset_form, 2);
  Put16(offset_form, -2);
  Put32(offset_form, 0);
  Put32(offset_form, 6);
  Put16(offset_form, 2);
  PutText(offset_form, "xy\0zw\0\0\0", 8);
  Put32(offset_form, 3);
  Put32(offset_form, 0);
  table = QELConvertSTable(Block(offset_form));
  ASSERT_NE(table, 0u);
  EXPECT_EQ(Slot(table, 1), "zw");
  EXPECT_EQ(Slot(table, 2), "xy");
  QELFreeSTable(table);
}

TEST(CoreSTable, DamagedStoredFormsAnswerZeroAndFreeTheBlock) {
  size_t blocks = VokaMemoryBlockCount();
  std::vector<std::vector<uint8_t>> damaged;
  {  // N larger than M
    std::vector<uint8_t> b;
    Put16(b, 0), Put16(b, 2), Put16(b, 3), Put16(b, 1);
    PutText(b, "ab\0\0", 4);
    Put16(b, 0);
    damaged.push_back(b);
  }
  {  // offset outside the string area
    std::vector<uint8_t> b;
    Put16(b, 0), Put16(b, 2), Put16(b, 1), Put16(b, 1);
    PutText(b, "ab\0\0", 4);
    Put16(b, 400);
    damaged.push_back(b);
  }
  {  // offsets beyond the block
    std::vector<uint8_t> b;
    Put16(b, 0), Put16(b, 2), Put16(b, 1), Put16(b, 300);
    PutText(b, "ab\0\0", 4);
    damaged.push_back(b);
  }
  {  // packed entry longer than the block
    std::vector<uint8_t> b;
    Put16(b, 1), Put16(b, -3), Put16(b, 1), Put16(b, 200);
    PutText(b, "abc", 3);
    damaged.push_back(b);
  }
  {  // packed form with a negative length
    std::vector<uint8_t> b;
    Put16(b, 1), Put16(b, -3), Put16(b, 1), Put16(b, -5);
    damaged.push_back(b);
  }
  {  // offset form with a string area larger than the block
    std::vector<uint8_t> b;
    Put16(b, 1), Put16(b, -2), Put32(b, 0), Put32(b, 5000), Put16(b, 1);
    damaged.push_back(b);
  }
  damaged.push_back({1});
  for (size_t i = 0; i < damaged.size(); ++i) {
    EXPECT_EQ(QELConvertSTable(Block(damaged[i])), 0u) << i;
    EXPECT_EQ(VokaMemoryBlockCount(), blocks) << i;
  }
}

}  // namespace
