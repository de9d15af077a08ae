// The vocabulary record: reading and writing it through the data source by
// the field's type, copying and freeing its word list, and the checks of
// the bounds dialog and the word-file reader, kept apart from the dialogs.
#include "base/definition/vocabulary.h"

#include "core/files/text_files.h"
#include "core/locale/date_time.h"
#include "core/strings/string_edit.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Moves a field's vocabulary between the data source and a FieldVocabulary record, and turns
// dialog texts and word files into values. The field's type decides which members count: 1 and 2
// use the word list, 3 the integer bounds, 4 and 5 the real bounds, 6 the dates. The record owns
// its word list, so copying duplicates the list and freeing clears the record. The text readers
// touch their output only on success, and the bounds check stores nothing until both ends have
// passed.
enum : int32_t { kBadNumber = 5148, kBadRange = 5502 };

// Treats null like an empty text; a text of blanks only also gives an empty one.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads a whole decimal number that fits 32 bits. The wider type lets a value such as 99999999999
// be read and then refused by the range test, while errno catches what exceeds even 64 bits. Text
// left after the digits, as in 1x, fails too.
bool ReadLong(const char* text, int32_t* value) {
  std::string s = Trimmed(text);
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool ReadDouble(const char* text, double* value) {
  std::string s = Trimmed(text);
  if (s.empty()) return false;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // spoil the test below.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (errno == ERANGE || *end != '\0') return false;
  *value = v;
  return true;
}

// 1 read, 0 empty (no bound), -1 not a date.
int32_t ReadDate(const char* text, int32_t* value) {
  std::string s = text ? text : "";
  // QELtrim works in place, so it gets a writable copy that ends in a terminator.
  std::vector<char> buffer(s.begin(), s.end());
  buffer.push_back('\0');
  QELtrim(buffer.data());
  if (buffer[0] == '\0') {
    *value = 0;
    return 0;
  }
  int32_t date = 0;
  if (QELParseDate(&date, buffer.data()) < 0) return -1;
  *value = date;
  return 1;
}

}  // namespace

// Fills the members for the field's type and leaves the others alone. The word list pointer is
// overwritten without being freed, so the record must not own a list on entry.
void ReadFieldVocabulary(int32_t fieldId, FieldVocabulary* v) {
  switch (DSGetFieldType(fieldId)) {
    case 1:
    case 2:
      v->textList = DSGetTextVocab(fieldId, &v->textAttribute, &v->allowOverride);
      // Set before the empty list is made below: a field without a vocabulary gets a usable list
      // but keeps present at 0, so WriteFieldVocabulary does not store it.
      v->present = v->textList != 0;
      if (!v->textList) v->textList = QELCreateSTable(10);
      break;
    case 3:
      v->present = DSGetLongVocab(fieldId, &v->intMin, &v->intMax, &v->allowOverride);
      break;
    case 4:
    case 5:
      v->present = DSGetRealVocab(fieldId, &v->realMin, &v->realMax, &v->allowOverride);
      break;
    case 6:
      v->present = DSGetDateVocab(fieldId, &v->dateMin, &v->dateMax, &v->allowOverride);
      break;
    default:
      break;
  }
}

int32_t WriteFieldVocabulary(int32_t fieldId, const FieldVocabulary* v) {
  // Tested before the type, so a field of a type without vocabularies still gives 1 when nothing
  // is present, and 0 only when something is.
  if (!v->present) return 1;
  switch (DSGetFieldType(fieldId)) {
    case 1:
    case 2:
      return DSUpdateTextVocab(fieldId, v->textList, v->textAttribute, v->allowOverride);
    case 3:
      return DSUpdateLongVocab(fieldId, v->intMin, v->intMax, v->allowOverride);
    case 4:
    case 5:
      return DSUpdateRealVocab(fieldId, v->realMin, v->realMax, v->allowOverride);
    case 6:
      return DSUpdateDateVocab(fieldId, &v->dateMin, &v->dateMax, v->allowOverride);
    default:
      return 0;
  }
}

void FreeVocabulary(int32_t, FieldVocabulary* v) {
  if (!v) return;
  if (v->textList) QELFreeSTable(v->textList);
  *v = FieldVocabulary{};
}

void CopyVocabulary(FieldVocabulary* destination, const FieldVocabulary* source, int32_t) {
  *destination = *source;
  // The assignment above copied the source's handle; without a list of its own, both records would
  // free the same one. The destination's former list is not freed, so it has to be released
  // beforehand.
  destination->textList = source->textList ? QELCopySTable(source->textList) : 0;
}

// On success only the two bounds are written; present and the override flag are left to the
// caller. Equal bounds are a valid range, so 5 and 5 pass while 5 and 4 give 5502.
int32_t ReadVocabularyBounds(int32_t type, const char* minText, const char* maxText, FieldVocabulary* v) {
  switch (type) {
    case 3: {
      int32_t low = 0, high = 0;
      if (!ReadLong(minText, &low) || !ReadLong(maxText, &high)) return kBadNumber;
      if (high < low) return kBadRange;
      v->intMin = low;
      v->intMax = high;
      return 0;
    }
    case 4:
    case 5: {
      double low = 0, high = 0;
      if (!ReadDouble(minText, &low) || !ReadDouble(maxText, &high)) return kBadNumber;
      if (low > high) return kBadRange;
      v->realMin = low;
      v->realMax = high;
      return 0;
    }
    case 6: {
      int32_t low = 0, high = 0;
      // Both ends are read before either is judged, so an unreadable date gives 5148 even when the
      // other is empty. With 1/15/2020 and an empty text the results are 1 and 0, which differ and
      // give 5502.
      int32_t readLow = ReadDate(minText, &low), readHigh = ReadDate(maxText, &high);
      if (readLow < 0 || readHigh < 0) return kBadNumber;
      // A range needs both ends or neither.
      if (readLow != readHigh) return kBadRange;
      // Two empty texts skip the comparison and are stored as 0 and 0, meaning no bounds.
      if (readLow && QELCompareDates(&high, &low) < 0) return kBadRange;
      v->dateMin = low;
      v->dateMax = high;
      return 0;
    }
    default:
      return 0;
  }
}

std::vector<std::string> ReadVocabularyWords(FILE* file) {
  std::vector<std::string> words;
  if (!file) return words;
  // One byte more than the longest word, for the terminator. A line of 1500 characters thus fills
  // it once with 1000 and then yields the remaining 500.
  std::vector<char> line(static_cast<size_t>(kVocabularyWordMax) + 1);
  // A line longer than a word goes on in the next read, as a word of its own.
  while (QELGetLine(file, line.data(), kVocabularyWordMax + 1))
    if (line[0] != '\0') words.emplace_back(line.data());
  return words;
}
