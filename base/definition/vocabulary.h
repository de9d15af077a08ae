// Field vocabularies: the values a field accepts (a word list for text
// fields, bounds for numbers and dates) and whether the user may enter
// another, read from and written to the database, and the dialogs that
// edit them or let data entry pick a listed word.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "core/stables/string_table.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The longest word of a list and the longest line of a word file.
constexpr int32_t kVocabularyWordMax = 1000;

struct FieldVocabulary {
  int32_t allowOverride = 0;
  int32_t intMin = 0;
  int32_t intMax = 0;
  double realMin = 0;
  double realMax = 0;
  int32_t dateMin = 0;  // packed date, 0 for no bound
  int32_t dateMax = 0;
  int32_t textAttribute = 0;  // handed back to the data source unchanged
  QELSTable textList = 0;     // owned; slots from 1
  // 1 when the field has a vocabulary or the dialog gave it one: bounds of
  // 0 and 0 are a vocabulary of their own, so a field without one must
  // never be written as if it had them.
  int32_t present = 0;
};

void ReadFieldVocabulary(int32_t fieldId, FieldVocabulary* vocabulary);
// By the field's type as the data source reports it; 1 when stored or
// when there is nothing to store (no vocabulary present).
int32_t WriteFieldVocabulary(int32_t fieldId, const FieldVocabulary* vocabulary);
// Frees the word list (whatever the type: a list left from an earlier type
// must not leak) and clears the record.
void FreeVocabulary(int32_t type, FieldVocabulary* vocabulary);
// A deep copy: the destination gets its own word list.
void CopyVocabulary(FieldVocabulary* destination, const FieldVocabulary* source, int32_t type);

// Dialog 4509 for text types, 4510 for numbers and dates; 1 on OK, when the
// record then holds the edited vocabulary, 0 on Cancel or another type.
int32_t RunVocabularyDialog(QELWindowRecord* window, int32_t type, int32_t length, FieldVocabulary* vocabulary);
// Reads, edits and (on OK) stores the vocabulary of an open database's
// field; the update takes effect at the next DSFlushVocabUpdates.
int32_t EditFieldVocabulary(QELWindowRecord* window, int32_t fieldId);
// Dialog 4512 over the current form window: a new global handle with the
// chosen or typed text, 0 on Cancel.
QELGlobalHandle ChooseFromVocabulary(int32_t fieldId);

// The bounds dialog's check of its two texts for a type 3-6: 0 when they
// were read into the record, else the message id (5148 a bad number or
// date, 5502 an invalid range).
int32_t ReadVocabularyBounds(int32_t type, const char* minText, const char* maxText, FieldVocabulary* vocabulary);
// The non-empty lines of a word file, each cut to kVocabularyWordMax.
std::vector<std::string> ReadVocabularyWords(FILE* file);
