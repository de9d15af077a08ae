// Running the database program's built-ins from real PL programs: a row
// names a built-in by number with constant arguments; each row becomes one
// integer function of an assembled program, run in order, and its result
// and the argument error it reported are compared.
#pragma once

#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_types.h"
#include "pl/core/program_table.h"
#include "pl/host/intrinsic_args.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace builtin_test {

using Arg = std::variant<int, std::string>;

enum class Result { kNone, kInt, kBool };

struct Row {
  std::string what;
  int number;
  std::vector<Arg> args;
  Result result;
  int expected;  // the result (ignored for kNone)
  int error;     // the argument error reported, -1 none
};

inline std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// One function R<i> per row.
// `extra` holds further procedures, numbered from 1000.
inline std::string RowsProgram(const std::vector<Row>& rows, const std::string& extra = "") {
  std::string text = "stack 1024\nshared LOG int 4\nproc MAIN 0 0\n  ret 0\n" + extra;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::string n = std::to_string(r.number);
    text += "proc R" + std::to_string(i) + " " + std::to_string(i + 1) + " 1 result int 4\n";
    text += "  pushi 0\n  storei 0 -19\n";
    if (r.result != Result::kNone) text += "  xres " + n + "\n";
    for (const Arg& a : r.args) {
      if (std::holds_alternative<int>(a)) text += "  pushi " + std::to_string(std::get<int>(a)) + "\n";
      else text += "  pushs " + Quote(std::get<std::string>(a)) + "\n";
    }
    text += "  xcall " + n + "\n";
    if (r.result == Result::kInt) text += "  storei 0 -19\n";
    if (r.result == Result::kBool) text += "  storeb 0 -19\n";
    text += "  ret 0\n";
  }
  return text;
}

// Assembles the rows into `path`, loads the program, runs every row in
// order and unloads it again.
inline void RunRows(const std::vector<Row>& rows, const std::string& path, const std::string& extra = "",
                    bool unload = true) {
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(RowsProgram(rows, extra), path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    pl::PLClearArgErrorForTest();
    int32_t result = -12345;
    ASSERT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(i)).c_str(), &result), 0) << r.what;
    if (r.result != Result::kNone) {
      EXPECT_EQ(result, r.expected) << r.what;
    }
    EXPECT_EQ(pl::PLLastArgErrorForTest(), r.error) << r.what;
  }
  if (!unload) return;
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  pl::UnloadPLProgram(name.c_str());
}

// Procedures that set and read the shared LOG: SETLOG<k> (a routine, no
// result) stores k.
inline std::string LogProcedures(std::initializer_list<int> values) {
  std::string text = "proc READLOG 1000 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
  int number = 1001;
  for (int v : values) {
    text += "proc SETLOG" + std::to_string(v) + " " + std::to_string(number++) + " 1\n  pushi " +
            std::to_string(v) + "\n  useshared 0\n  storei 0 0\n  ret 0\n";
  }
  return text;
}

// A built-in called by number through the library's entry, as an
// automation client calls it: the argument pointers and the result slot.
struct Direct {
  int error;
};
inline Direct CallDirect(int number, std::initializer_list<void*> args, void* result) {
  XILArgs r{};
  int i = 0;
  for (void* p : args) r.args[i++] = p;
  r.result = result;
  pl::PLClearArgErrorForTest();
  XILCallbackFunction(&r, number);
  return Direct{pl::PLLastArgErrorForTest()};
}
inline std::string CallString(int number, std::initializer_list<void*> args, int* error = nullptr) {
  char result[pl::kStringResultSize] = "unchanged";
  Direct d = CallDirect(number, args, result);
  if (error != nullptr) *error = d.error;
  return result;
}
inline int32_t CallInt(int number, std::initializer_list<void*> args, int* error = nullptr) {
  int32_t result = -12345;
  Direct d = CallDirect(number, args, &result);
  if (error != nullptr) *error = d.error;
  return result;
}
inline bool CallBool(int number, std::initializer_list<void*> args, int* error = nullptr) {
  uint8_t result = 0xEE;
  Direct d = CallDirect(number, args, &result);
  if (error != nullptr) *error = d.error;
  return result == 1;
}

// A new empty PL sketch; its id.
int32_t NewPLSketch();

inline int32_t ReadLog() {
  int32_t log = -1;
  EXPECT_EQ(pl::CallPLIntFunctionByName("READLOG", &log), 0);
  return log;
}

}  // namespace builtin_test
