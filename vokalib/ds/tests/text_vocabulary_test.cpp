// A word list taken from a string table: long words are cut to the word
// buffer, never written past it; empty slots are skipped.
#include "vokalib/ds/vocabulary_build.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextVocabulary, LongWordsAreCutAndEmptySlotsSkipped) {
  QELSTable words = QELCreateSTable(3);
  QELSetSTableString(&words, 1, std::string(300, 'w').c_str());
  QELSetSTableString(&words, 3, "short");
  Vocabulary vocabulary = TextVocabulary(words, 0, 1);
  QELFreeSTable(words);
  ASSERT_EQ(vocabulary.words.size(), 2u);
  EXPECT_EQ(vocabulary.words[0], std::string(255, 'w'));
  EXPECT_EQ(vocabulary.words[1], "short");
  EXPECT_TRUE(vocabulary.allowOverride);
}

}  // namespace
