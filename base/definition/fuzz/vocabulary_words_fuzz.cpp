// Fuzz target of the vocabulary word-file reader: the input is read as a
// text file of words. Seeds are in corpus/vocabulary_words.
#include "base/definition/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FILE* file = std::tmpfile();
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::rewind(file);
  std::vector<std::string> words = ReadVocabularyWords(file);
  std::fclose(file);
  for (const std::string& word : words)
    if (word.empty() || word.size() > static_cast<size_t>(kVocabularyWordMax)) __builtin_trap();
  return 0;
}
