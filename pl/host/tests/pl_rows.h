// Built-ins run as rows of one PL program loaded into the running program:
// each row is an integer function of the program that calls one built-in
// and answers its result as an integer; rows share the program's globals
// (so a later row can use an id an earlier one kept) and run in order.
// Each row's answer and the argument error it reported are compared.
#pragma once

#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/host/intrinsic_args.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pl_rows {

constexpr int kNoError = -1;

struct Row {
  std::string what;
  std::string body;              // leaves the row's answer, an integer, on the stack
  std::optional<int32_t> answer;  // unset: any answer
  int error = kNoError;
};

inline std::string Int(int32_t v) { return "  pushi " + std::to_string(v) + "\n"; }
inline std::string Real(double v) { return "  pushr " + std::to_string(v) + "\n"; }
inline std::string Str(const std::string& s) {
  std::string q = "  pushs \"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"\n";
}
// Global integers live at 1, 5, 9, ...; global reals from 401 on, 8 bytes
// each.
inline std::string G(int slot) { return "  loadi 1 " + std::to_string(1 + 4 * slot) + "\n"; }
inline std::string RefG(int slot) { return "  lea 1 " + std::to_string(1 + 4 * slot) + "\n"; }
inline std::string RefR(int slot) { return "  lea 1 " + std::to_string(401 + 8 * slot) + "\n"; }
// The real global times 10, rounded down to an integer, on the stack.
inline std::string R10(int slot) { return "  loadr 1 " + std::to_string(401 + 8 * slot) + "\n  pushr 10\n  mulr\n  rtoi\n"; }

enum Kind { kInt, kBool, kNone };

// Calls the built-in with the pushed arguments; its answer (a boolean as 0
// or 1, nothing as 0) stays on the stack.
inline std::string Call(const std::string& name, const std::string& args, Kind kind = kInt) {
  std::string s;
  if (kind != kNone) s += "  xres " + name + "\n";
  s += args + "  xcall " + name + "\n";
  if (kind == kBool) s += "  btoi\n";
  if (kind == kNone) s += "  pushi 0\n";
  return s;
}
// The same, keeping an integer answer in a global as well.
inline std::string Keep(const std::string& name, const std::string& args, int slot) {
  return Call(name, args) + "  dupi\n  storei 1 " + std::to_string(1 + 4 * slot) + "\n";
}
// Drops the integer on top of the stack.
inline const std::string Pop = "  storei 1 793\n";
// A by-reference string argument (its capacity, then the reference) in
// the global string at 1000, and 1 when that string is the text.
inline std::string RefStr() { return "  pushi 256\n  lea 1 1000\n"; }
inline std::string StrVarIs(const std::string& text) { return "  refv 256 1 1000\n" + Str(text) + "  eqs\n  btoi\n"; }
// 1 when the string answer on the stack is the text.
inline std::string StrIs(const std::string& text) { return "  tmpref 256\n" + Str(text) + "  eqs\n  btoi\n"; }
// 1 when the answer on the stack equals the global.
inline std::string SameAs(int slot) { return G(slot) + "  eqi\n  btoi\n"; }

// `extra` holds further procedures of the program, numbered from 1000.
inline std::string Program(const std::vector<Row>& rows, const std::string& extra = "") {
  std::string text = "stack 4096\nproc MAIN 0 0\n  reserve 1600\n  ret 0\n" + extra;
  for (size_t i = 0; i < rows.size(); ++i) {
    text += "proc R" + std::to_string(i) + " " + std::to_string(i + 1) + " 1 result int 4\n";
    text += rows[i].body + "  storei 0 -19\n  ret 0\n";
  }
  return text;
}

// Loads the rows as a program saved at path.
inline void LoadRows(const std::vector<Row>& rows, const std::string& path, const std::string& extra = "") {
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(Program(rows, extra), path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
}

// Runs the loaded rows from `from` up to (not including) `to` in order.
inline void CheckRows(const std::vector<Row>& rows, size_t from, size_t to) {
  for (size_t i = from; i < to && i < rows.size(); ++i) {
    pl::PLClearArgErrorForTest();
    int32_t answer = -12345;
    ASSERT_EQ(pl::CallPLIntFunctionByName(("R" + std::to_string(i)).c_str(), &answer), 0) << rows[i].what;
    if (rows[i].answer) {
      EXPECT_EQ(answer, *rows[i].answer) << rows[i].what;
    }
    EXPECT_EQ(pl::PLLastArgErrorForTest(), rows[i].error) << rows[i].what;
  }
}

inline void RunRows(const std::vector<Row>& rows, const std::string& path, const std::string& extra = "") {
  LoadRows(rows, path, extra);
  CheckRows(rows, 0, rows.size());
}

}  // namespace pl_rows
