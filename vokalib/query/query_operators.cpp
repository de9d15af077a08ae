// The operator table the query builders walk: longer operators come before
// the operators that are their prefixes, so a first match is the right one.
#include "vokalib/query/query_tree.h"

namespace {

struct OperatorRow {
  const char* text;
  int32_t type;
};

constexpr OperatorRow kOperators[] = {
    {"<=", 1}, {">=", 1}, {"<>", 1}, {"!=", 1}, {"=", 1},      {"<", 1},  {">", 1},  {"like", 1},
    {"between", 1}, {"exists", 6}, {"sss", 2}, {"rss", 3}, {"and", 4}, {"or", 5}, {"not", 7},
};
constexpr int32_t kOperatorCount = sizeof kOperators / sizeof kOperators[0];

}  // namespace

const char* QQueryOpStr(int32_t n) { return n >= 1 && n <= kOperatorCount ? kOperators[n - 1].text : nullptr; }

int32_t QOpType(int32_t n) { return n >= 1 && n <= kOperatorCount ? kOperators[n - 1].type : 0; }
