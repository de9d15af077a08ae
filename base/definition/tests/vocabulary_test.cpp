// The bounds check of the vocabulary dialog and the word-file reader.
#include "base/definition/vocabulary.h"

#include "core/locale/date_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks the vocabulary code that works without a dialog or an open database: reading bounds,
// reading a word file and owning a word list. Each BoundsCase row gives a field type, the two
// texts and the message id expected, with 0 for accepted bounds.
struct BoundsCase {
  int32_t type;
  const char* low;
  const char* high;
  int32_t message;
};

TEST(VocabularyBounds, TextsAreCheckedByType) {
  const BoundsCase cases[] = {
      {3, "5", "5", 0},          {3, "5", "4", 5502},       {3, "-3", "12", 0},
      {3, "1x", "4", 5148},      {3, "", "4", 5148},        {3, "1", "99999999999", 5148},
      {4, "0.5", "0.5", 0},      {4, "2.5", "1", 5502},     {4, "abc", "1", 5148},
      {5, "-1e3", "1e3", 0},     {6, "", "", 0},            {6, "1/15/2020", "", 5502},
      {6, "", "1/15/2020", 5502}, {6, "1/15/2020", "1/14/2020", 5502}, {6, "no date", "", 5148},
      {6, "1/15/2020", "3/1/2021  \r\n", 0},
  };
  // Equal bounds pass, and 99999999999 fails as a number because it does not fit 32 bits. Two
  // empty dates mean no bounds, while a single one is a range error.
  for (const BoundsCase& c : cases) {
    FieldVocabulary v;
    EXPECT_EQ(ReadVocabularyBounds(c.type, c.low, c.high, &v), c.message)
        << c.type << " '" << c.low << "' '" << c.high << "'";
  }
  FieldVocabulary v;
  ASSERT_EQ(ReadVocabularyBounds(3, " 7 ", "9", &v), 0);
  EXPECT_EQ(v.intMin, 7);
  EXPECT_EQ(v.intMax, 9);
  ASSERT_EQ(ReadVocabularyBounds(6, "", "", &v), 0);
  EXPECT_EQ(v.dateMin, 0);
  EXPECT_EQ(v.dateMax, 0);
}

TEST(VocabularyWords, EmptyLinesAreSkippedAndLongLinesCut) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string longLine(1500, 'w');
  // Covers both line endings, two kinds of empty line and a last line without an ending. The 1500
  // letters come back as words of 1000 and 500, which makes five words in all.
  std::string text = "acetone\n\n\r\nethanol\r\n" + longLine + "\nwater";
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  std::vector<std::string> words = ReadVocabularyWords(file);
  std::fclose(file);
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(words[0], "acetone");
  EXPECT_EQ(words[1], "ethanol");
  EXPECT_EQ(words[2].size(), 1000u);
  EXPECT_EQ(words[3].size(), 500u);
  EXPECT_EQ(words[4], "water");
  EXPECT_TRUE(ReadVocabularyWords(nullptr).empty());
}

TEST(VocabularyRecord, CopiesOwnTheirWordList) {
  FieldVocabulary a;
  a.textList = QELCreateSTable(2);
  QELAddSTableString(&a.textList, "one");
  a.present = 1;
  FieldVocabulary b;
  CopyVocabulary(&b, &a, 1);
  EXPECT_NE(b.textList, a.textList);
  // The source is freed before the copy is read, so a shared list would show up here.
  FreeVocabulary(1, &a);
  char word[8] = "";
  QELGetSTableString(b.textList, 1, word, 7);
  EXPECT_STREQ(word, "one");
  EXPECT_EQ(b.present, 1);
  FreeVocabulary(1, &b);
  // Freeing also clears the handle, so the record can be filled or freed again.
  EXPECT_EQ(b.textList, QELSTable{});
}

}  // namespace
