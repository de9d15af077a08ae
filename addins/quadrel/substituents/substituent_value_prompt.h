// Asking for a missing value of a substituent: the question is put by the
// caller's dialog; the answer is stored in the substituent's record, its
// footnote flag set when asked for, and the export's options take what
// the user chose in the dialog.
#pragma once

#include "addins/quadrel/substituents/substituent_database.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quadrel {

// What the dialog was given and what it hands back.
struct ValueQuestion {
  uint16_t ifNoAbbreviation = 0;
  bool prompt = true;
  bool include = true;
  bool ok = false;
  std::string value;
};
using AskValue = std::function<void(ValueQuestion* question)>;

// Runs the question for the found record's field dbField of the value type
// (3 integer, 4 real, 5 range, 99 abbreviation). 1 a value was entered and
// stored (text holds it); with an empty answer 4 when the if-no-abbreviation
// option changed, 3 when the prompt option changed, else 2 (also Cancel);
// 7 when the value or its footnote flag could not be stored. refind makes
// the substituent's record current again (see StoreSubstituentValue).
int32_t PromptForSubstituentValue(CSubstituentDatabase& database, int32_t dbField, int32_t type, std::string* text,
                                  const std::function<int32_t()>& refind, const AskValue& ask);

}  // namespace quadrel
