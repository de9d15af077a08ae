// A field's vocabulary: a word list, or a range of integers, reals or
// dates; read and written as one row of the vocab table.
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <string>
#include <vector>

enum VocabularyKind : int32_t { kVocabNone = 0, kVocabText = 1, kVocabLong = 2, kVocabReal = 3, kVocabDate = 4 };

struct Vocabulary {
  int32_t kind = kVocabNone;
  double low = 0;
  double high = 0;
  std::vector<std::string> words;
  int32_t attribute = 0;
  int32_t allowOverride = 0;
};

StoreResult WriteVocabulary(StoreConnection* connection, int32_t field, const Vocabulary& vocabulary);
// False when the field has none or the stored row is malformed.
bool ReadVocabulary(StoreConnection* connection, int32_t field, Vocabulary* vocabulary);
// Whether a value (as text for word lists, as a number for ranges) lies
// within the vocabulary; whether the user may override a refusal is the
// caller's decision (allowOverride).
bool VocabularyAllowsText(const Vocabulary& vocabulary, const std::string& text);
bool VocabularyAllowsNumber(const Vocabulary& vocabulary, double value);
