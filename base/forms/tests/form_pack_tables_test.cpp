// The property tables as the program's resources hold them: their order is
// the order of every form pack written, so a slip changes the format.
#include "base/forms/form_pack_tables.h"
#include "sketch/file/sketch_file_symbols.h"
#include "core/files/resource_data.h"
#include "platform/platform.h"
#include "platform/byte_order.h"
#include "sketch/file/pack_primitives.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the form pack property tables from the program's resources and compares them with fixed
// counts, codes and symbols. The fixture locks the tables before a test and unlocks them after it,
// so the row functions and the symbol pointer are used only while the lock is held. The tests see
// the same data two ways: through the row and symbol lookups, and as raw little-endian records
// with their end records.
class FormPackTables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LockFormPackTables(1)); }
  void TearDown() override { UnlockFormPackTables(); }
};

TEST_F(FormPackTables, EveryCodeOnceInWritingOrder) {
  ASSERT_EQ(FormPackRowCount(), 127);
  std::set<int32_t> codes;
  for (int32_t r = 0; r < FormPackRowCount(); ++r) codes.insert(FormPackRowCode(r));
  // 127 distinct whole numbers with least 1 and greatest 127 must be 1 to 127 with none missing,
  // so no row is doubled.
  EXPECT_EQ(codes.size(), 127u);
  EXPECT_EQ(*codes.begin(), 1);
  EXPECT_EQ(*codes.rbegin(), 127);
  std::vector<int32_t> head, tail;
  // The set above is blind to order, so the first and last eight rows are pinned here. The order
  // is not numeric: 58 stands between 7 and 8.
  for (int32_t r = 0; r < 8; ++r) head.push_back(FormPackRowCode(r));
  for (int32_t r = 119; r < 127; ++r) tail.push_back(FormPackRowCode(r));
  EXPECT_EQ(head, (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 58, 8}));
  EXPECT_EQ(tail, (std::vector<int32_t>{111, 112, 113, 114, 115, 116, 56, 57}));
  // The record after the last row is (-1, -1), and nothing follows it.
  uint32_t size = 0;
  HGLOBAL res = QELExternalLoadExternalData2(RT_RCDATA, kFormPackCodeTable, 0, &size);
  // A record is two 16-bit numbers, so 127 rows and the end record take 512 bytes, and the end
  // record starts at byte 508.
  EXPECT_EQ(size, 128u * 4);
  auto* bytes = static_cast<const uint8_t*>(QELLockResource(res));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(voka::GetLE16s(bytes + 127 * 4), -1);
  EXPECT_EQ(voka::GetLE16s(bytes + 127 * 4 + 2), -1);
  QELUnlockResource(res);
  QELFreeResource(res);
  res = QELExternalLoadExternalData2(RT_RCDATA, kFormPackSymbolTable, 0, &size);
  EXPECT_EQ(size, 128u * kPackSymbolRow);
  QELFreeResource(res);
}

TEST_F(FormPackTables, KindFiltersCountAsTheObjectsHoldThem) {
  std::map<int32_t, int32_t> perFilter;
  for (int32_t r = 0; r < FormPackRowCount(); ++r) ++perFilter[FormPackRowFilter(r)];
  // The counts add up to 127, so no row has another filter, and a row given the wrong one changes
  // two counts.
  EXPECT_EQ(perFilter, (std::map<int32_t, int32_t>{
                           {-2, 1}, {-1, 34}, {1, 34}, {3, 14}, {5, 1}, {6, 41}, {7, 1}, {8, 1}}));
  EXPECT_EQ(FormPackRowFilter(FindFormPackRow(32)), kFilterColumnLoop);
  EXPECT_EQ(FormPackRowFilter(FindFormPackRow(63)), kFilterNoObject);
  EXPECT_EQ(FindFormPackRow(0), -1);
  EXPECT_EQ(FindFormPackRow(128), -1);
}

// Each symbol row: the code of the code table's row, the symbol, a zero
// byte and blanks to 20 bytes; then {32000, empty}.
TEST_F(FormPackTables, SymbolsFollowTheCodesZeroEndedAndBlankFilled) {
  const uint8_t* symbols = FormPackSymbols();
  ASSERT_NE(symbols, nullptr);
  for (int32_t r = 0; r < 127; ++r) {
    const uint8_t* row = symbols + r * kPackSymbolRow;
    ASSERT_EQ(voka::GetLE16s(row), FormPackRowCode(r)) << r;
    // The string ends at the row's zero byte, so its size tells where the blanks must start.
    // "$Col_crosslink:" has 15 characters: the zero is at 15 and the blanks run from 16 to 19.
    std::string name(reinterpret_cast<const char*>(row + 2));
    ASSERT_GE(name.size(), 3u);
    EXPECT_EQ(name.front(), '$');
    EXPECT_EQ(name.back(), ':');
    for (size_t k = name.size() + 1; k < 20; ++k) EXPECT_EQ(row[2 + k], ' ') << name;
  }
  EXPECT_EQ(voka::GetLE16s(symbols + 127 * kPackSymbolRow), kPackNoSymbol);
  EXPECT_EQ(symbols[127 * kPackSymbolRow + 2], 0);
  char buffer[21];
  EXPECT_STREQ(FindPackSymbol(symbols, 120, buffer), "$Obj_rgb_pencolor:");
  EXPECT_STREQ(FindPackSymbol(symbols, 103, buffer), "$Page_orientation:");
  EXPECT_EQ(FindPackSymbolCode(symbols, "$Col_crosslink:"), 88);
  EXPECT_EQ(FindPackSymbolCode(symbols, "$Print_usesysdef:"), 127);
}

TEST_F(FormPackTables, KindAndPenStyleTokens) {
  char buffer[21];
  EXPECT_STREQ(FindPackSymbol(FormKindSymbols(), 7, buffer), "meta");
  EXPECT_EQ(FindPackSymbolCode(FormKindSymbols(), "table"), 3);
  // The two directions report a miss differently: an unknown symbol gives kPackNoSymbol, an
  // unknown code a null pointer.
  EXPECT_EQ(FindPackSymbolCode(FormKindSymbols(), "circle"), kPackNoSymbol);
  EXPECT_STREQ(FindPackSymbol(PenStyleSymbols(), 3, buffer), "dash_dot");
  EXPECT_EQ(FindPackSymbol(PenStyleSymbols(), 4, buffer), nullptr);
}

}  // namespace
