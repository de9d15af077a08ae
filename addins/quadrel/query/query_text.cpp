// Finding the substructure clause: the text is upper-cased, "SSS" must
// stand between blanks; the word before it (without a leading "(") is the
// field, the text after it up to the first " )" the structure reference.
#include "addins/quadrel/query/query_text.h"

#include "platform/charset.h"

#include <cstring>
#include <vector>

int FindSubstructureClause(const std::string& queryText, SubstructureClause* clause) {
  std::vector<char> upper(queryText.begin(), queryText.end());
  upper.push_back('\0');
  CharUpperA(upper.data());
  std::string text(upper.data(), queryText.size());
  size_t at = text.find("SSS");
  if (at == std::string::npos || at == 0 || text[at - 1] != ' ' || at + 3 >= text.size() || text[at + 3] != ' ')
    return 0;
  size_t from = at + 3;
  while (from < text.size() && text[from] == ' ') ++from;
  size_t to = text.find(" )", from);
  if (to == std::string::npos) to = text.size();
  size_t end = at;
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t begin = end;
  while (begin > 0 && text[begin - 1] != ' ') --begin;
  if (begin < end && text[begin] == '(') ++begin;
  if (clause != nullptr) {
    clause->structure = text.substr(from, to - from);
    clause->field = text.substr(begin, end - begin);
  }
  return 1;
}

namespace {

void CopyCut(const std::string& s, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

}  // namespace

int FindSubstructureClause(const std::string& queryText, char* field, size_t fieldSize, char* structure,
                           size_t structureSize) {
  SubstructureClause c;
  if (!FindSubstructureClause(queryText, &c)) return 0;
  CopyCut(c.field, field, fieldSize);
  CopyCut(c.structure, structure, structureSize);
  return 1;
}
