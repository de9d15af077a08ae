// Card images: items over continuation cards, header and range cards, and
// the two code lookups.
#include "reaction/rxtype32/element_table.h"
#include "reaction/rxtype32/readers/card_reader.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace rxtype;

namespace {

// An 80-column card: `text` placed from column `column` on, blanks around.
std::string card(int column, const std::string& text) {
  std::string c(80, ' ');
  c.replace(static_cast<size_t>(column - 1), std::min(text.size(), 80 - static_cast<size_t>(column - 1)), text);
  return c.substr(0, 80);
}

TEST(CardReader, ItemRunsOnToTheNextCard) {
  clearCardRecord();
  int16_t item = 0;
  std::string first = card(5, "A 1;");
  first.replace(74, 6, "NAMEXY");  // a name from column 75 to the card's end
  readCardItems(item, first.c_str(), 0);
  EXPECT_EQ(item, 2);
  std::string second = card(5, "Z VALUE, ONE;");
  readCardItems(item, second.c_str(), 1);
  EXPECT_STREQ(cardRecord().itemName[0], "A");
  EXPECT_STREQ(cardRecord().itemValue[0], "1");
  EXPECT_STREQ(cardRecord().itemName[1], "NAMEXYZ");
  EXPECT_STREQ(cardRecord().itemValue[1], "VALUE, ONE");
}

// Twenty-five items over three cards: the first twenty-four are kept, the
// twenty-fifth is refused.
TEST(CardReader, TwentyFourItemsAreKept) {
  clearCardRecord();
  int16_t item = 0;
  for (int c = 0; c < 3; ++c) {
    std::string text;
    for (int k = c * 12 + 1; k <= std::min(25, c * 12 + 12); ++k) {
      char field[16];
      std::snprintf(field, sizeof field, "I%02d %d;", k, k % 10);
      text += field;
    }
    readCardItems(item, card(5, text).c_str(), c == 0 ? 0 : 1);
  }
  EXPECT_EQ(item, 24);
  EXPECT_STREQ(cardRecord().itemName[23], "I24");
  EXPECT_STREQ(cardRecord().itemValue[23], "4");
}

TEST(CardReader, LongNamesAndValuesAreCut) {
  clearCardRecord();
  int16_t item = 0;
  std::string name(45, 'N');
  readCardItems(item, card(5, name + " " + std::string(25, 'V') + ";").c_str(), 0);
  EXPECT_EQ(std::string(cardRecord().itemName[0]), std::string(40, 'N'));
  EXPECT_EQ(std::string(cardRecord().itemValue[0]), std::string(20, 'V'));
}

TEST(CardReader, ContinuationCardsMustStartBlank) {
  rxfix::MemFile f(card(1, "    MORE") + "\n" + card(1, "X   NOT") + "\n");
  std::string c = card(1, "FIRST");
  int pos = 79;
  EXPECT_EQ(nextCardChar(f.get(), c.data(), pos), 'M');
  EXPECT_EQ(pos, 4);
  pos = 79;
  EXPECT_EQ(nextCardChar(f.get(), c.data(), pos), -1);
}

TEST(CardReader, HeaderCard) {
  setupWorkAreas();
  useWorkAreas();
  std::string c = card(5, "    1234");
  c.replace(13, 10, "85ABCDEFGH");
  c.replace(41, 10, "42 percent");
  readCardHeader(c.c_str());
  EXPECT_EQ(current().rxn->rxnno, 1234);
  EXPECT_EQ(std::string(current().rxn->rxntext9, 9), "85ABCDEFG");
  EXPECT_EQ(current().rxn->rxnno2, 42);
  // Years 80 to 88 take columns 14-22 as they stand; the others drop column 16.
  struct Case {
    const char* columns14to23;
    const char* identifier;
  };
  const Case cases[] = {{"79-ABCDEFG", "79ABCDEFG"}, {"80-ABCDEFG", "80-ABCDEF"},
                        {"88-ABCDEFG", "88-ABCDEF"}, {"89-ABCDEFG", "89ABCDEFG"}};
  for (const Case& k : cases) {
    c.replace(13, 10, k.columns14to23);
    readCardHeader(c.c_str());
    EXPECT_EQ(std::string(current().rxn->rxntext9, 9), k.identifier) << k.columns14to23;
  }
}

// A shorter second number replaces the last characters of the first, both
// written with two decimals; an upper number with more decimals is rounded
// to the second before it is laid over.
TEST(CardReader, RangeWithShortSecondNumber) {
  setupWorkAreas();
  useWorkAreas();
  struct Case {
    const char* text;
    float low, high;
  };
  const Case cases[] = {{"1985-87", 1985.0f, 1987.0f},
                        {">= 2,5", 2.5f, 2.5f},
                        {"12.34-6.789", 12.34f, 16.79f}};
  for (const Case& c : cases) {
    readCardRange(card(5, c.text).c_str());
    EXPECT_FLOAT_EQ(current().rxn->rxnvalues[0], c.low) << c.text;
    EXPECT_FLOAT_EQ(current().rxn->rxnvalues[1], c.high) << c.text;
  }
}

TEST(CardReader, CodeLookups) {
  EXPECT_EQ(cardElement(79), 9);
  EXPECT_EQ(cardElement(99), 6);
  EXPECT_EQ(cardElement(100), cardElement(111));
  EXPECT_EQ(cardElement(100), 84);
  EXPECT_EQ(cardElement(114), 5);
  EXPECT_EQ(cardElement(125), 105);
  EXPECT_EQ(cardElement(195), 106);
  EXPECT_EQ(cardElement(77), 0);
  EXPECT_EQ(cardElement(200), 0);
  EXPECT_EQ(cardChar(0xC1), 'A');
  EXPECT_EQ(cardChar(0xE9), 'Z');
  EXPECT_EQ(cardChar(0xF7), '7');
  EXPECT_EQ(cardChar(0x40), ' ');
  EXPECT_EQ(cardChar(0x4A), 0);
}

}  // namespace
