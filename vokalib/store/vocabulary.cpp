// Vocabulary rows: words are kept NUL-separated in one blob; a stored blob
// is split with every length checked, so a damaged row reads as none.
#include "vokalib/store/vocabulary.h"

#include "vokalib/store/store_dialect.h"

#include <cctype>
#include <memory>

// Keeps at most one row per field: a vocabulary of kind kVocabNone deletes it, any other replaces
// it. Deleting a row that is not there also succeeds, as the step still ends with kStoreDone.
StoreResult WriteVocabulary(StoreConnection* connection, int32_t field, const Vocabulary& vocabulary) {
  std::unique_ptr<StoreStatement> statement;
  StoreResult result;
  if (vocabulary.kind == kVocabNone) {
    result = connection->Prepare("DELETE FROM vocab WHERE field=?", &statement);
    if (result != kStoreOk) return result;
    statement->BindInt(1, field);
    result = statement->Step();
    return result == kStoreDone ? kStoreOk : result;
  }
  result = connection->Prepare(
      DialectUpsert(connection, "vocab", {"field", "kind", "lo", "hi", "words", "attr", "override"}, 1), &statement);
  if (result != kStoreOk) return result;
  std::string words;
  for (const std::string& word : vocabulary.words) {
    words += word;
    // Each word ends with a NUL, the last one too: "red" and "blue" take 4 + 5 = 9 bytes.
    // ReadVocabulary relies on that to notice a list that was cut off.
    words += '\0';
  }
  statement->BindInt(1, field);
  statement->BindInt(2, vocabulary.kind);
  statement->BindReal(3, vocabulary.low);
  statement->BindReal(4, vocabulary.high);
  statement->BindBlob(5, words.data(), static_cast<int32_t>(words.size()));
  statement->BindInt(6, vocabulary.attribute);
  statement->BindInt(7, vocabulary.allowOverride);
  result = statement->Step();
  return result == kStoreDone ? kStoreOk : result;
}

// False means no row, a failed query or a damaged row. Fields may already be filled by then, so
// use *vocabulary only after true.
bool ReadVocabulary(StoreConnection* connection, int32_t field, Vocabulary* vocabulary) {
  *vocabulary = Vocabulary();
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT kind, lo, hi, words, attr, override FROM vocab WHERE field=?", &statement) !=
      kStoreOk)
    return false;
  statement->BindInt(1, field);
  if (statement->Step() != kStoreRow) return false;
  int64_t kind = statement->ColumnInt(0);
  // Checked at 64 bits, before the cast below could cut a huge stored number down to a valid kind.
  if (kind < kVocabText || kind > kVocabDate) return false;
  vocabulary->kind = static_cast<int32_t>(kind);
  vocabulary->low = statement->ColumnReal(1);
  vocabulary->high = statement->ColumnReal(2);
  int32_t size = 0;
  const char* words = static_cast<const char*>(statement->ColumnBlob(3, &size));
  std::string word;
  for (int32_t i = 0; words && i < size; ++i) {
    if (words[i] == '\0') {
      vocabulary->words.push_back(word);
      word.clear();
    } else {
      word += words[i];
    }
  }
  if (!word.empty()) return false;  // a list must end with its separator
  vocabulary->attribute = static_cast<int32_t>(statement->ColumnInt(4));
  vocabulary->allowOverride = statement->ColumnInt(5) != 0;
  return true;
}

// Vocabularies of other kinds do not limit text. A text vocabulary without words allows nothing.
bool VocabularyAllowsText(const Vocabulary& vocabulary, const std::string& text) {
  if (vocabulary.kind != kVocabText) return true;
  for (const std::string& word : vocabulary.words) {
    // Case is folded byte by byte, so equal words have equal lengths.
    if (word.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(word[i])) == std::tolower(static_cast<unsigned char>(text[i]));
    if (same) return true;
  }
  return false;
}

bool VocabularyAllowsNumber(const Vocabulary& vocabulary, double value) {
  if (vocabulary.kind == kVocabNone || vocabulary.kind == kVocabText) return true;
  // A date bound of 0 means no bound on that side.
  bool dates = vocabulary.kind == kVocabDate;
  // Both bounds are themselves allowed. With low 0 and high 500, a date of -3 passes because the
  // low side is open, and 501 fails; for a number kind the same low refuses -3.
  if (!(dates && vocabulary.low == 0) && value < vocabulary.low) return false;
  if (!(dates && vocabulary.high == 0) && value > vocabulary.high) return false;
  return true;
}
