// DSFormulaSearch: a formula condition on a structure or formula field,
// run as the query text it hands back, so that running that text again
// repeats the search.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/query/q_language.h"
#include "vokalib/search/formula_query.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kQueryTextBytes = 256;

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int32_t DSFormulaSearch(int32_t field, const char* formula, char* queryText, int32_t exact) {
  if (queryText) queryText[0] = '\0';
  Session* session = CurrentSession();
  if (!session) return 0;
  ClearDSError();  // a failure the caller hears of is this search's
  const FieldDef* def = session->file->definition.Find(field);
  if (!def || (def->type != 9 && def->type != 11)) {
    SetDSError(kDSErrArgument, 2, "A formula search needs a structure or formula field.");
    return 0;
  }
  FormulaQuery parsed;
  std::string error;
  if (!formula || !ParseFormulaQuery(formula, &parsed, &error)) {
    SetDSError(kDSErrArgument, 8, formula ? error : "There is no formula.");
    return 0;
  }
  char path[kQueryTextBytes];
  DSGetPathName(path, sizeof path, field);
  std::string text = std::string("*fmla_") + path + (exact ? " = " : " >= ") + Quoted(formula);
  if (text.size() >= kQueryTextBytes) {
    SetDSError(kDSErrArgument, 8, "The formula is too long.");
    return 0;
  }
  if (queryText) std::memcpy(queryText, text.c_str(), text.size() + 1);
  QParsed* search = QParse(text.c_str(), 0);
  int32_t ok = search ? QSearch(search) : 0;
  QFree(search);
  return ok;
}
