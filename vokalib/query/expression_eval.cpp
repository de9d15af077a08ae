// Evaluating expressions: numbers, texts, + - * / with integers kept whole
// while they fit, texts joined by +, and the program's own functions.
#include "vokalib/query/query_tree.h"

#include "core/memory/small_alloc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// One table for the whole program, created at first use and replaced by QSetAppFunctions.
std::vector<QAppFunctionEntry>& AppFunctions() {
  static std::vector<QAppFunctionEntry> table;
  return table;
}

// A value while evaluating; texts live in std::string until the end.
struct Value {
  // type says which member counts. The integer is wider than the 32 bits of a result so that
  // Arithmetic can see a sum leave that range.
  int32_t type = 0;
  int64_t integer = 0;
  double real = 0;
  std::string text;
  Sketch* sketch = nullptr;
};

double AsReal(const Value& v) { return v.type == kQInteger ? static_cast<double>(v.integer) : v.real; }

std::string AsText(const Value& v) {
  char buffer[40];
  if (v.type == kQInteger) return std::to_string(v.integer);
  if (v.type == kQReal) {
    std::snprintf(buffer, sizeof buffer, "%g", v.real);
    return buffer;
  }
  return v.text;
}

// The whole text must be a number, apart from blanks around it: "12 " gives 12, while "12x" and an
// empty text fail.
bool TextToReal(const std::string& text, double* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  *out = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

bool Fail(int32_t code, const std::string& text) {
  SetQError(code, text);
  return false;
}

bool Evaluate(const QNode& node, Value* out, int depth);

// Finds the function by name regardless of case, evaluates its one argument, converts it to the
// type the table asks for and copies the result into out.
bool CallFunction(const QNode& node, Value* out, int depth) {
  const QAppFunctionEntry* entry = nullptr;
  for (const QAppFunctionEntry& candidate : AppFunctions()) {
    // The 13th byte stays zero, which ends a name that fills all 12 bytes of the entry.
    char name[13] = {0};
    std::memcpy(name, candidate.name, 12);
    // The search goes on after a match, so the later of two entries with equal names is used.
    if (strcasecmp(name, node.path.c_str()) == 0) entry = &candidate;
  }
  if (!entry || !entry->function) return Fail(kQErrFunction, "Unknown function " + node.path + ".");
  if (node.children.size() != 1) return Fail(kQErrFunction, node.path + " takes one argument.");
  Value argument;
  if (!Evaluate(*node.children[0], &argument, depth + 1)) return false;
  if (argument.type != kQText && argument.type != kQInteger && argument.type != kQReal)
    return Fail(kQErrType, node.path + " needs a value.");
  // Zeroed so that a function that returns kQText without setting a text gives an empty one.
  QData result{};
  int32_t type = 0;
  if (entry->argumentType == kQText) {
    std::string text = AsText(argument);
    // A text function gets the address of a pointer into this local string, which is gone once the
    // call is over; a number function gets the address of a double.
    char* pointer = text.data();
    type = entry->function(&pointer, &result);
  } else {
    double real = 0;
    if (argument.type == kQText) {
      if (!TextToReal(argument.text, &real)) return Fail(kQErrType, node.path + " needs a number.");
    } else {
      real = AsReal(argument);
    }
    type = entry->function(&real, &result);
  }
  out->type = type;
  switch (type) {
    case 0:
      return Fail(kQErrFunction, node.path + " gave no value.");
    case kQText:
      out->text = result.text ? result.text : "";
      // The text is copied first and its block then released here, so the function must allocate
      // it with qelmalloc and not keep it.
      if (result.text) qelfree(result.text);
      return true;
    case kQInteger:
      out->integer = result.integer;
      return true;
    case kQReal:
      out->real = result.real;
      return true;
    default:
      out->sketch = result.sketch;  // a structure passes through to the caller
      return true;
  }
}

bool Arithmetic(char op, const Value& a, const Value& b, Value* out) {
  // One text operand is enough to join: 2 + "3" gives "23", not 5.
  if (op == '+' && (a.type == kQText || b.type == kQText)) {
    out->type = kQText;
    out->text = AsText(a) + AsText(b);
    return true;
  }
  if ((a.type != kQInteger && a.type != kQReal) || (b.type != kQInteger && b.type != kQReal))
    return Fail(kQErrType, "Only numbers can be computed with.");
  if (op == '/') {
    if (AsReal(b) == 0) return Fail(kQErrDivision, "Division by zero.");
    // Division gives a real even when it comes out even: 6 / 2 is the real 3.
    out->type = kQReal;
    out->real = AsReal(a) / AsReal(b);
    return true;
  }
  if (a.type == kQInteger && b.type == kQInteger) {
    long long r = 0;
    bool overflow = op == '+'   ? __builtin_add_overflow(a.integer, b.integer, &r)
                    : op == '-' ? __builtin_sub_overflow(a.integer, b.integer, &r)
                                : __builtin_mul_overflow(a.integer, b.integer, &r);
    // A whole result must fit 32 bits to stay an integer. 2147483647 + 1 fits the 64-bit sum but
    // not this range, so it falls through and becomes the real 2147483648.
    if (!overflow && r >= INT32_MIN && r <= INT32_MAX) {
      out->type = kQInteger;
      out->integer = r;
      return true;
    }
  }
  double x = AsReal(a), y = AsReal(b);
  out->type = kQReal;
  out->real = op == '+' ? x + y : op == '-' ? x - y : x * y;
  return true;
}

bool Evaluate(const QNode& node, Value* out, int depth) {
  // Bounds the recursion, so a deeply nested expression ends in an error instead of using up the
  // stack.
  if (depth > 400) return Fail(kQErrTooDeep, "The expression is nested too deeply.");
  switch (node.kind) {
    case QNode::kNumber:
      out->type = node.isInteger ? kQInteger : kQReal;
      out->integer = node.integer;
      out->real = node.real;
      return true;
    case QNode::kString:
      out->type = kQText;
      out->text = node.text;
      return true;
    case QNode::kNegate: {
      Value inner;
      if (!Evaluate(*node.children[0], &inner, depth + 1)) return false;
      Value zero;
      zero.type = kQInteger;
      // Computed as 0 - x, so negation follows the same range rule as subtraction and refuses a
      // text with the same type error.
      return Arithmetic('-', zero, inner, out);
    }
    case QNode::kBinary: {
      Value a, b;
      // The left side comes first; if it fails, the right side is not evaluated and the left
      // side's error stands.
      if (!Evaluate(*node.children[0], &a, depth + 1) || !Evaluate(*node.children[1], &b, depth + 1)) return false;
      return Arithmetic(static_cast<char>(node.op), a, b, out);
    }
    case QNode::kCall:
      return CallFunction(node, out, depth);
    default:
      return Fail(kQErrSyntax, "A search cannot be evaluated.");
  }
}

char* TextBlock(const std::string& text) {
  char* block = static_cast<char*>(qelmalloc(static_cast<int32_t>(text.size() + 1)));
  if (!block) return nullptr;
  std::memcpy(block, text.c_str(), text.size() + 1);
  return block;
}

}  // namespace

// Evaluates into the slot owned by the parsed expression. The returned pointer, and any text in
// it, lasts until the next QEval of the same expression, so a caller must copy what it wants to
// keep.
QData* QEval(QParsed* expression, int32_t* type) {
  if (type) *type = 0;
  if (!expression || !expression->root || expression->mode != 1) {
    SetQError(kQErrSyntax, "There is no expression to evaluate.");
    return nullptr;
  }
  // The old result has to be freed while resultType still describes it. Setting the type to 0
  // afterwards means a failed evaluation leaves no type pointing at freed text.
  QFreeData(&expression->result, expression->resultType);
  expression->resultType = 0;
  ClearQError();
  Value value;
  if (!Evaluate(*expression->root, &value, 0)) return nullptr;
  QData& slot = expression->result;
  switch (value.type) {
    case kQText:
      slot.text = TextBlock(value.text);
      if (!slot.text) return nullptr;
      break;
    case kQInteger:
      slot.integer = static_cast<int32_t>(value.integer);
      break;
    case kQReal:
      slot.real = value.real;
      break;
    default:
      slot.sketch = value.sketch;
  }
  expression->resultType = value.type;
  if (type) *type = value.type;
  return &slot;
}

// Text is the one kind released here. The pointer is cleared, so a second call on the same data
// does nothing.
void QFreeData(QData* data, int32_t type) {
  if (data && type == kQText && data->text) {
    qelfree(data->text);
    data->text = nullptr;
  }
}

int32_t QSetAppFunctions(const QAppFunctionEntry* table, int32_t count) {
  if (count < 0 || (count > 0 && !table)) return 0;
  // The entries are copied, so the caller's array may go away afterwards; a count of 0 empties the
  // table.
  AppFunctions().assign(table, table + count);
  return 1;
}
