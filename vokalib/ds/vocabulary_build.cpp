// Vocabulary records from call arguments.
#include "vokalib/ds/vocabulary_build.h"

Vocabulary TextVocabulary(QELSTable words, int32_t attribute, int32_t allowOverride) {
  Vocabulary vocabulary;
  vocabulary.kind = kVocabText;
  vocabulary.attribute = attribute;
  vocabulary.allowOverride = allowOverride != 0;
  // A null table has no slots and gives an empty word list; whether that means removal is for the
  // caller to decide.
  int32_t total = words ? QELGetSTableSlots(words) : 0;
  for (int32_t slot = 1; slot <= total; ++slot) {
    char word[256];
    QELGetSTableString(words, slot, word, sizeof word - 1);
    if (word[0]) vocabulary.words.push_back(word);
  }
  return vocabulary;
}

// Keeps the limits as given, without ordering them, and reduces allowOverride to yes or no.
Vocabulary RangeVocabulary(int32_t kind, double low, double high, int32_t allowOverride) {
  Vocabulary vocabulary;
  vocabulary.kind = kind;
  vocabulary.low = low;
  vocabulary.high = high;
  vocabulary.allowOverride = allowOverride != 0;
  return vocabulary;
}
