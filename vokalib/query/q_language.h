// The query and expression language of the data-source layer: parsing
// (mode 0 a search, mode 1 an expression), validation, evaluation of
// expressions with the program's own functions, searches, the operator
// table the query builders offer, and the last error.
#pragma once

#include <cstdint>

struct Sketch;
struct QParsed;  // a parsed text; QFree releases it

// Value types of the evaluator: 1 text, 3 integer, 4 real; structure field
// types pass through as a Sketch*.
constexpr int32_t kQText = 1;
constexpr int32_t kQInteger = 3;
constexpr int32_t kQReal = 4;

// One value slot. A text is a qelmalloc block the evaluator owns.
union QData {
  char* text;
  int32_t integer;
  double real;
  Sketch* sketch;
};

// A program function: called with a pointer to its argument (a char** for
// text, a double* for a real) and the result slot; answers the type it
// wrote, 0 for none.
typedef int32_t (*QAppFunction)(void* argument, QData* result);

struct QAppFunctionEntry {
  char name[12];          // zero-filled
  int32_t argumentType;   // 1 text or 4 real
  QAppFunction function;
  int32_t resultType;
};

// Error numbers QGetError answers (0 none).
enum QError : int32_t {
  kQErrNone = 0,
  kQErrSyntax = 1,
  kQErrParenthesis = 2,
  kQErrUnknownField = 3,
  kQErrBadValue = 4,
  kQErrOperator = 5,
  kQErrMissingValue = 6,
  kQErrFunction = 7,
  kQErrDivision = 8,
  kQErrType = 9,
  kQErrStructure = 10,
  kQErrAmbiguous = 11,
  kQErrTooDeep = 12,
  kQErrNoDatabase = 13,
  kQErrNotAvailable = 14,
  kQErrQuote = 15,
};

QParsed* QParse(const char* text, int32_t mode);  // null on error (QGetError)
void QFree(QParsed* parsed);                      // null allowed
// Non-zero when text is a valid query (mode 0, checked against the current
// database's fields when one is open) or expression (mode 1); a refusal is
// reported through the status callback with code 14.
int32_t QValid(const char* text, int32_t mode);
// The last error number; text (when given) gets its message.
int32_t QGetError(char* text, int32_t size);
// Evaluates an expression; *type gets the result type (0 on error). The
// slot stays the evaluator's until QFreeData.
QData* QEval(QParsed* expression, int32_t* type);
void QFreeData(QData* data, int32_t type);
// The program's functions; a later call replaces the table. 1 ok.
int32_t QSetAppFunctions(const QAppFunctionEntry* table, int32_t count);
// Converts text to a value for a field type; answers the value type, 0 when
// the text does not suit (a text result is a qelmalloc copy in out->text).
int32_t QConvertData(int32_t fieldType, const char* text, QData* out);
// Runs a parsed search on the current database; 1 on success (the hit list
// is replaced inside the search domain), 0 with the old hit list kept.
int32_t QSearch(QParsed* search);
// The operator table: text of operator n (from 1), null past the end;
// longer operators come before their prefixes.
const char* QQueryOpStr(int32_t n);
// 1 value operators, 6 exists, 2 sss, 3 rss, 4 and, 5 or, 7 not; 0 none.
int32_t QOpType(int32_t n);
