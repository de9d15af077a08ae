/*
 * Puts the question to the caller's dialog, turns the answer into a code and stores an entered
 * value in the found record. The options are written back before the code is examined, so a
 * changed choice counts even when no value was entered.
 */
#include "addins/quadrel/substituents/substituent_value_prompt.h"

#include "addins/quadrel/substituents/value_prompt_rules.h"

namespace quadrel {
namespace {

// "Y" into the "Footnote" field of the found database's current record.
bool MarkFootnote(CSubstituentDatabase& database) {
  CSubstituentHost* host = database.Host();
  int32_t db = database.FoundDb();
  if (host == nullptr || db <= 0) return false;
  int32_t field = host->FieldFromPathName(db, "Footnote");
  if (field < 0) return false;
  // As a value is stored: what counts is the text written.
  host->SetCursorContext(db, field);
  host->BeginDbUpdate(db);
  bool written = host->SetFieldText(db, field, "Y");
  host->EndDbUpdate(db);
  return written;
}

}  // namespace

int32_t PromptForSubstituentValue(CSubstituentDatabase& database, int32_t dbField, int32_t type, std::string* text,
                                  const std::function<int32_t()>& refind, const AskValue& ask) {
  SubstituentExportOptions options = database.ExportOptions();
  ValueQuestion question;
  question.ifNoAbbreviation = options.ifNoAbbreviation;
  question.prompt = options.promptForValues;
  question.include = true;
  if (ask) ask(&question);
  if (!question.ok) {
    // The dialog's options count only after OK.
    question.ifNoAbbreviation = options.ifNoAbbreviation;
    question.prompt = options.promptForValues;
  }
  // Compares with the options as they were, so it must run before they are overwritten below.
  // After Cancel both comparisons are false.
  int32_t code = PromptAnswer(question.ok, question.value, question.ifNoAbbreviation != options.ifNoAbbreviation,
                              question.prompt != options.promptForValues);
  options.ifNoAbbreviation = question.ifNoAbbreviation;
  options.promptForValues = question.prompt;
  database.SetExportOptions(options);
  // Codes other than 1 leave the caller's text untouched.
  if (code != 1) return code;
  *text = question.value;
  if (!database.StoreSubstituentValue(dbField, question.value, refind)) return 7;
  // The flag comes after the value because storing may move the found record into the working
  // database, and MarkFootnote writes to whichever database is found now.
  if (question.include && type == kValueAbbreviation && !MarkFootnote(database)) return 7;
  return 1;
}

}  // namespace quadrel
