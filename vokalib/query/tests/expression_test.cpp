/*
 * Runs expression texts through QParse and QEval and compares the outcome, value and type
 * together, as one string. The fixture registers three small program functions before each test
 * and clears the table afterwards, because the evaluator looks functions up in shared state. A
 * failed parse and a failed evaluation both show up as "error N", so a case does not tell which
 * stage refused the text. The last test needs no functions and checks QConvertData by itself.
 */
#include "vokalib/query/query_tree.h"

#include "core/memory/small_alloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The table declares a real argument, so the pointer leads to a double. That also holds for
// Twice("4"), where the text is converted first and the result is 8.
int32_t Twice(void* argument, QData* result) {
  result->real = *static_cast<double*>(argument) * 2;
  return kQReal;
}

int32_t Shout(void* argument, QData* result) {
  std::string text = *static_cast<char**>(argument);
  text += "!";
  // The evaluator owns and frees a text result, so it must be a qelmalloc block, with one byte
  // more for the terminator.
  result->text = static_cast<char*>(qelmalloc(static_cast<int32_t>(text.size() + 1)));
  std::memcpy(result->text, text.c_str(), text.size() + 1);
  return kQText;
}

// Answers 0, no result, although its table row promises a real; the evaluator must turn that into
// error 7.
int32_t Nothing(void*, QData*) { return 0; }

class Expressions : public ::testing::Test {
 protected:
  void SetUp() override {
    QAppFunctionEntry table[3] = {{"Twice", kQReal, Twice, kQReal},
                                  {"Shout", kQText, Shout, kQText},
                                  {"Nothing", kQReal, Nothing, kQReal}};
    ASSERT_EQ(QSetAppFunctions(table, 3), 1);
  }
  void TearDown() override { QSetAppFunctions(nullptr, 0); }

  // The value as text with its type, or "error N".
  static std::string Eval(const char* text) {
    QParsed* parsed = QParse(text, 1);
    if (!parsed) return "error " + std::to_string(QGetError(nullptr, 0));
    int32_t type = 0;
    QData* data = QEval(parsed, &type);
    std::string out;
    char buffer[64];
    if (!data) {
      out = "error " + std::to_string(QGetError(nullptr, 0));
    } else if (type == kQText) {
      out = std::string("text ") + data->text;
    } else if (type == kQInteger) {
      out = "int " + std::to_string(data->integer);
    } else {
      std::snprintf(buffer, sizeof buffer, "real %g", data->real);
      out = buffer;
    }
    // The value is already copied into out, since a text result is gone after this call.
    QFreeData(data, type);
    QFree(parsed);
    return out;
  }
};

// Integer results that leave the 32-bit range become real, as does 7 / 2. "Twice" without
// parentheses fails in the parser, "Unknown(1)" only in the evaluator, and both give error 7.
TEST_F(Expressions, ArithmeticTypesAndFunctions) {
  struct Case {
    const char* text;
    const char* value;
  } cases[] = {
      {"1 + 2 * 3", "int 7"},
      {"(1 + 2) * 3", "int 9"},
      {"7 / 2", "real 3.5"},
      {"-3 - -4", "int 1"},
      {"2147483647 + 1", "real 2.14748e+09"},
      {"1.5 * 2", "real 3"},
      {"\"a\" + \"b\" + 3", "text ab3"},
      {"\"say \"\"hi\"\"\"", "text say \"hi\""},
      {"twice(2.5) + 1", "real 6"},
      {"Twice(\"4\")", "real 8"},
      {"Shout(12)", "text 12!"},
      {"1 / 0", "error 8"},
      {"\"a\" * 2", "error 9"},
      {"Unknown(1)", "error 7"},
      {"Twice(\"x\")", "error 9"},
      {"Nothing(1)", "error 7"},
      {"Twice", "error 7"},
      {"(1 + 2", "error 2"},
      {"1 +", "error 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.value) << c.text;
}

TEST_F(Expressions, ASearchIsNoExpressionAndResultsAreFreedOnce) {
  QParsed* search = QParse("A = 1", 0);
  ASSERT_NE(search, nullptr);
  // Starts at a value that is no result type, so the check below proves that QEval resets it to 0.
  int32_t type = 7;
  EXPECT_EQ(QEval(search, &type), nullptr);
  EXPECT_EQ(type, 0);
  QFree(search);
  QParsed* text = QParse("Shout(\"x\")", 1);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(QEval(text, &type), nullptr);
  ASSERT_NE(QEval(text, &type), nullptr);  // a second run frees the first result
  QFree(text);                             // and QFree the last one
}

// Blanks around a number are accepted, but trailing letters, an empty text and a value beyond 32
// bits give 0, as does field type 9 for any text here. QFreeData also nulls the text pointer.
TEST(ConvertData, TextToValuesByFieldType) {
  QData out{};
  EXPECT_EQ(QConvertData(3, " 42 ", &out), kQInteger);
  EXPECT_EQ(out.integer, 42);
  EXPECT_EQ(QConvertData(3, "4x", &out), 0);
  EXPECT_EQ(QConvertData(3, "99999999999", &out), 0);
  EXPECT_EQ(QConvertData(4, "1e3", &out), kQReal);
  EXPECT_EQ(out.real, 1000.0);
  EXPECT_EQ(QConvertData(4, "", &out), 0);
  EXPECT_EQ(QConvertData(9, "C6H6", &out), 0);
  ASSERT_EQ(QConvertData(1, "benzene", &out), kQText);
  EXPECT_STREQ(out.text, "benzene");
  QFreeData(&out, kQText);
  EXPECT_EQ(out.text, nullptr);
}

}  // namespace
