// Field vocabularies of an open database: read at once, changed as pending
// updates that one flush writes in a single transaction.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/vocabulary_build.h"

#include <cstdio>

namespace {

// The field's vocabulary as the session sees it: an update not yet flushed
// stands in for the stored one.
bool SessionVocabulary(Session* session, int32_t field, Vocabulary* vocabulary) {
  if (!session) return false;
  auto pending = session->pendingVocabularies.find(field);
  if (pending != session->pendingVocabularies.end()) {
    *vocabulary = pending->second;
    // A pending kVocabNone is a removal not yet flushed; answering false here keeps the stored
    // vocabulary from showing through.
    return vocabulary->kind != kVocabNone;
  }
  return ReadVocabulary(session->file->connection.get(), field, vocabulary);
}

// A vocabulary of another kind counts as none, so asking for the integer range of a field with a
// word list gives 0. The kind is compared after the lookup has succeeded.
bool CurrentVocabulary(int32_t field, Vocabulary* vocabulary, int32_t kind) {
  return SessionVocabulary(CurrentSession(), field, vocabulary) && vocabulary->kind == kind;
}

// Common end of the update calls: checks that the session may write and that the field's type can
// have a vocabulary, then keeps the change in the session. The file is untouched until
// DSFlushVocabUpdates.
int32_t Queue(int32_t field, const Vocabulary& vocabulary) {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  const FieldDef* def = session->file->definition.Find(field);
  if (!def || !DSTypeAllowsVocab(def->type)) {
    SetDSError(kDSErrArgument, 14, "That field cannot have a vocabulary.");
    return 0;
  }
  // A second update of the same field replaces the first, so one flush writes each field once.
  session->pendingVocabularies[field] = vocabulary;
  return 1;
}

}  // namespace

// Returns a table built for this call, or 0 if the field has no word list; in that case the output
// arguments are left as they were.
QELSTable DSGetTextVocab(int32_t field, int32_t* textAttribute, int32_t* allowOverride) {
  Vocabulary vocabulary;
  if (!CurrentVocabulary(field, &vocabulary, kVocabText)) return 0;
  if (textAttribute) *textAttribute = vocabulary.attribute;
  if (allowOverride) *allowOverride = vocabulary.allowOverride;
  // The extra slot keeps the requested size at 1 or more even for an empty word list.
  QELSTable table = QELCreateSTable(static_cast<int32_t>(vocabulary.words.size()) + 1);
  for (const std::string& word : vocabulary.words) QELAddSTableString(&table, word.c_str());
  return table;
}

int32_t DSGetLongVocab(int32_t field, int32_t* intMin, int32_t* intMax, int32_t* allowOverride) {
  Vocabulary vocabulary;
  if (!CurrentVocabulary(field, &vocabulary, kVocabLong)) return 0;
  // The limits are kept as doubles, which hold every 32-bit integer exactly, so the cast gives
  // back the number that was set.
  if (intMin) *intMin = static_cast<int32_t>(vocabulary.low);
  if (intMax) *intMax = static_cast<int32_t>(vocabulary.high);
  if (allowOverride) *allowOverride = vocabulary.allowOverride;
  return 1;
}

int32_t DSGetRealVocab(int32_t field, double* realMin, double* realMax, int32_t* allowOverride) {
  Vocabulary vocabulary;
  if (!CurrentVocabulary(field, &vocabulary, kVocabReal)) return 0;
  if (realMin) *realMin = vocabulary.low;
  if (realMax) *realMax = vocabulary.high;
  if (allowOverride) *allowOverride = vocabulary.allowOverride;
  return 1;
}

int32_t DSGetDateVocab(int32_t field, int32_t* dateMin, int32_t* dateMax, int32_t* allowOverride) {
  Vocabulary vocabulary;
  if (!CurrentVocabulary(field, &vocabulary, kVocabDate)) return 0;
  if (dateMin) *dateMin = static_cast<int32_t>(vocabulary.low);
  if (dateMax) *dateMax = static_cast<int32_t>(vocabulary.high);
  if (allowOverride) *allowOverride = vocabulary.allowOverride;
  return 1;
}

int32_t DSUpdateTextVocab(int32_t field, QELSTable textList, int32_t textAttribute, int32_t allowOverride) {
  Vocabulary vocabulary = TextVocabulary(textList, textAttribute, allowOverride);
  // TextVocabulary turns a null list into a word list without words, which is still a vocabulary;
  // the kind has to be changed for the flush to remove it.
  if (!textList) vocabulary.kind = kVocabNone;  // no list removes the vocabulary
  return Queue(field, vocabulary);
}

int32_t DSUpdateLongVocab(int32_t field, int32_t intMin, int32_t intMax, int32_t allowOverride) {
  return Queue(field, RangeVocabulary(kVocabLong, intMin, intMax, allowOverride));
}

int32_t DSUpdateRealVocab(int32_t field, double realMin, double realMax, int32_t allowOverride) {
  return Queue(field, RangeVocabulary(kVocabReal, realMin, realMax, allowOverride));
}

int32_t DSUpdateDateVocab(int32_t field, const int32_t* dateMin, const int32_t* dateMax, int32_t allowOverride) {
  // A null limit is taken as 0.
  return Queue(field, RangeVocabulary(kVocabDate, dateMin ? *dateMin : 0, dateMax ? *dateMax : 0, allowOverride));
}

// Writes the pending vocabularies all together or not at all. On failure they stay pending, so the
// session still sees them and a later flush can try again.
int32_t DSFlushVocabUpdates() {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  // Nothing pending counts as success and opens no transaction.
  if (session->pendingVocabularies.empty()) return 1;
  StoreConnection* connection = session->file->connection.get();
  if (connection->Begin() != kStoreOk) return EngineError(connection, 23, "The vocabularies cannot be saved");
  for (const auto& entry : session->pendingVocabularies) {
    if (WriteVocabulary(connection, entry.first, entry.second) != kStoreOk) {
      // The error is recorded before the rollback, while the failed write is still the
      // connection's latest call.
      EngineError(connection, 23, "The vocabularies cannot be saved");
      connection->Rollback();
      return 0;
    }
  }
  if (connection->Commit() != kStoreOk) {
    EngineError(connection, 23, "The vocabularies cannot be saved");
    // A failed commit can leave the transaction open, and the next Begin would then fail.
    connection->Rollback();
    return 0;
  }
  // Cleared after the commit has succeeded; from here on SessionVocabulary reads the stored
  // records.
  session->pendingVocabularies.clear();
  return 1;
}

int32_t DSFieldHasVocab(int32_t field) {
  Vocabulary vocabulary;
  // Pending changes count: a queued vocabulary gives 1 and a queued removal gives 0 before either
  // is flushed.
  return SessionVocabulary(CurrentSession(), field, &vocabulary) ? 1 : 0;
}

// Writes one word per line, or one line such as "1 - 10" for a range, from the session's view with
// pending changes. The file argument must be an open FILE pointer and stays open.
int32_t DSWriteVocabToFile(void* file, int32_t field, int32_t indent) {
  Session* session = CurrentSession();
  Vocabulary vocabulary;
  if (!file || !SessionVocabulary(session, field, &vocabulary)) return 0;
  FILE* out = static_cast<FILE*>(file);
  // A negative width would make printf pad on the other side by the same amount, so -4 would still
  // print four spaces.
  int width = indent < 0 ? 0 : indent;
  if (vocabulary.kind == kVocabText)
    for (const std::string& word : vocabulary.words) std::fprintf(out, "%*s%s\n", width, "", word.c_str());
  else
    std::fprintf(out, "%*s%g - %g\n", width, "", vocabulary.low, vocabulary.high);
  return 1;
}
