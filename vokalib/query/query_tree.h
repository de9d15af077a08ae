// The parsed form of query and expression texts, shared by the parser, the
// evaluator and the search. Internal to vokalib.
#pragma once

#include "vokalib/query/q_language.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Operator numbers, in the order of the operator table.
enum QOperator : int32_t {
  kOpNone = 0,
  kOpLessEqual = 1,
  kOpGreaterEqual = 2,
  kOpNotEqual = 3,
  kOpNotEqualBang = 4,
  kOpEqual = 5,
  kOpLess = 6,
  kOpGreater = 7,
  kOpLike = 8,
  kOpBetween = 9,
  kOpExists = 10,
  kOpSss = 11,
  kOpRss = 12,
  kOpAnd = 13,
  kOpOr = 14,
  kOpNot = 15,
};

struct QValueText {
  std::string text;
  bool quoted = false;
};

struct QNode {
  enum Kind : int32_t {
    kAll,
    kAnd,
    kOr,
    kNot,
    kScope,      // path( children[0] )
    kCondition,  // path op values (a structure term when op is sss/rss, or = on a structure field)
    // expression mode
    kNumber,
    kString,
    kCall,     // path is the function name
    kBinary,   // op is '+', '-', '*', '/'
    kNegate,
  };
  Kind kind = kAll;
  std::string path;
  int32_t op = kOpNone;
  std::vector<QValueText> values;  // between: two; a structure term: name and an optional second
  std::vector<std::unique_ptr<QNode>> children;
  // expression literals
  bool isInteger = false;
  int64_t integer = 0;
  double real = 0;
  std::string text;
};

struct QParsed {
  int32_t mode = 0;
  std::string source;
  std::unique_ptr<QNode> root;
  QData result{};
  int32_t resultType = 0;
};

// The last error, set by the parser, the evaluator and the search.
void SetQError(int32_t code, const std::string& text);
void ClearQError();
