// Writing a typed or pasted value into a field of the current record: the
// search-domain, duplicate, unique-ID and vocabulary checks, and the
// Vocabulary dialog that lets the user correct or override a refused value.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// Messages of the checks (string ids).
enum : int32_t {
  kMsgSetSearchDomain = 5237,
  kMsgQueryNotStored = 5094,
  kMsgDuplicateStructure = 5086,
  kMsgNotUniqueId = 5062,
  kMsgDataFormat = 5059,
  kMsgNotInVocabulary = 5280,
  kMsgParentNotOpen = 5132,
};
constexpr int32_t kVocabularyDialog = 4554;
constexpr int32_t kVocabularyTextMax = 300;

// 1 when the value was written; the handle may be replaced by a resized
// one holding the text the user typed in the Vocabulary dialog.
int PutFieldValue(int32_t field, QELGlobalHandle* value);
// Converts a text for a field type into the bytes DSPutField takes
// (int32 for integers and dates, double for reals, two doubles for ranges);
// 1 on success, with message 5059 when report is set and it fails.
int ConvertFieldText(int32_t type, const char* text, void* out, int32_t* length, int32_t report);
// The Vocabulary dialog: 1 with the accepted or overridden text in `text`
// (at most 300 characters), 0 when cancelled.
int VocabularyDialog(int32_t field, char* text, int32_t size);
