// PL programs that each host runs from its start-up folder to show that
// the machine's instructions give the same answers there as anywhere: one
// program works every class of instruction and writes each answer to a
// text file; the others each stop on a run-time check, which the host must
// report in a box and then go on.
#pragma once

#include "devtools/plasm/plasm.h"

#include <fstream>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

namespace pl_host_test {

struct MachineCase {
  const char* body;      // leaves one integer on the stack
  const char* expected;  // that integer as written
};

// Labels are unique across the whole program, as the bodies share it.
inline const std::vector<MachineCase>& MachineCases() {
  static const std::vector<MachineCase> cases = {
      {"pushi 2147483647\n pushi 1\n addi", "-2147483648"},
      {"pushi 0\n addk -1", "-1"},
      {"pushi 5\n pushi 9\n subi", "-4"},
      {"pushi 65536\n pushi 65536\n muli", "0"},
      {"pushi -7\n pushi 2\n divi", "-3"},
      {"pushi -7\n pushi 2\n modi", "-1"},
      {"pushi -2147483648\n pushi -1\n divi", "-2147483648"},
      {"pushi -2147483648\n negi", "-2147483648"},
      {"pushi 41\n dupi\n addi", "82"},
      {"pushr 1.5\n pushr 2.25\n addr\n pushr 0.5\n subr\n pushr 4\n mulr\n pushr 2\n divr\n rtoi", "6"},
      // The real remainder divides by the divisor's whole part.
      {"pushr 7.5\n pushr 2.9\n modr\n pushr 10.0\n mulr\n rtoi", "15"},
      {"pushr 2.5\n dupr\n mulr\n negr\n rtoi", "-6"},
      {"pushr 1e20\n rtoi", "2147483647"},
      {"pushi 7\n itor\n pushr 2\n divr\n rtoi", "3"},
      {"pushb 200\n pushb 100\n addb\n btoi", "44"},
      {"pushb 5\n pushb 9\n subb\n btoi", "252"},
      {"pushb 200\n pushb 100\n ltb\n btoi", "0"},
      {"pushb 200\n pushb 100\n gtb\n btoi", "1"},
      {"pushb 7\n pushb 7\n eqb\n btoi", "1"},
      {"pushi -1\n pushi 1\n lti\n btoi", "1"},
      {"pushi -1\n pushi 1\n gti\n btoi", "0"},
      {"pushi 3\n pushi 3\n eqi\n btoi", "1"},
      {"pushr 0.5\n pushr 0.25\n gtr\n btoi", "1"},
      {"pushr 0.5\n pushr 0.25\n ltr\n btoi", "0"},
      {"pushr 0.5\n pushr 0.5\n eqr\n btoi", "1"},
      {"pushs \"abc\"\n pushs \"abd\"\n lts\n btoi", "1"},
      {"pushs \"abc\"\n pushs \"abd\"\n gts\n btoi", "0"},
      {"pushs \"abc\"\n pushs \"abc\"\n eqs\n btoi", "1"},
      {"pushb 1\n pushb 0\n and\n btoi", "0"},
      {"pushb 1\n pushb 0\n or\n btoi", "1"},
      {"pushb 7\n not\n btoi", "0"},
      {"pushi 12\n pushi 10\n andi", "8"},
      {"pushi 12\n pushi 10\n ori", "14"},
      {"pushi 12\n pushi 10\n xori", "6"},
      {"pushi 0\n noti", "-1"},
      {"pushi 1\n pushi 33\n shl", "2"},
      {"pushi -8\n pushi 1\n shr", "-4"},
      {"pushi 100\n pushi 3\n index 1 10 8", "116"},
      {"xres StrLength\n pushs \"ab\"\n pushs \"cde\"\n concat\n xcall StrLength", "5"},
      {"pushb 65\n ctos\n inline 4", "65"},
      {"pushi 41\n peeki 4\n addi\n addk -41", "41"},
      {"pushi 8\n alloca\n pushi 1234\n peeki 8\n sti\n ldi", "1234"},
      {"pushb 0\n jf f1\n pushi 1\n jmp f2\nf1:\n pushi 2\nf2:", "2"},
      {"pushb 1\n jtk t1\n pushb 0\nt1:\n btoi", "1"},
      {"pushb 0\n jfk k1\n pushb 1\nk1:\n btoi", "0"},
      {"pushi 6\n case c0\nc0:\n casetable 5 7 cd ca cb cc\n"
       "ca:\n pushi 50\n jmp ce\ncb:\n pushi 60\n jmp ce\ncc:\n pushi 70\n jmp ce\n"
       "cd:\n pushi -1\nce:",
       "60"},
      {"pushi 9\n case d0\nd0:\n casetable 5 7 dd da db dc\n"
       "da:\n pushi 50\n jmp de\ndb:\n pushi 60\n jmp de\ndc:\n pushi 70\n jmp de\n"
       "dd:\n pushi -1\nde:",
       "-1"},
      // SQUARE(9) called by number and through a procedure value.
      {"reserve 4\n pushi 9\n call 2", "81"},
      {"reserve 4\n pushi 9\n pushi 352322218\n callv", "81"},
      // A counter in the main frame: set, counted up twice and down once.
      {"pushi 10\n storei 0 9\n incv 0 9\n incv 0 9\n decv 0 9\n loadi 0 9", "11"},
      // A dynamic block: new, store through the pointer, read back, dispose.
      {"lea 0 5\n new 12\n pushi 77\n loadi 0 5\n addk 4\n sti\n loadi 0 5\n addk 4\n ldi\n"
       " lea 0 5\n dispose 0",
       "77"},
      // A block over the size limit leaves the pointer nil; the program goes on.
      {"pushi 5\n storei 0 5\n lea 0 5\n new 70000\n loadi 0 5", "0"},
  };
  return cases;
}

// The program; out is the path of the text it writes (and reads back).
inline std::string MachineProgram(const std::string& out) {
  std::string text = "stack 4096\nproc MAIN 0 0\n  reserve 20\n  pushs \"" + out +
                     "\"\n  pushs \"w\"\n  lea 0 1\n  opentext\n  loadi 0 1\n  selfile\n";
  for (const MachineCase& c : MachineCases()) {
    text += std::string("  ") + c.body + "\n  writei 0\n  pushb 32\n  writec\n";
  }
  // The write formats of the other kinds.
  text += "  pushr 3.14159\n  writer 8 3\n  pushb 1\n  writebool\n  pushs \"|\"\n  writes 3\n";
  text += "  writeln\n  endio\n  lea 0 1\n  close\n";
  // Read the first answers back (an integer, the space after it, the next
  // as a real) and write them in reverse order to a second file.
  text += "  pushs \"" + out + "\"\n  pushs \"r\"\n  lea 0 13\n  opentext\n  pushs \"" + out +
          ".back\"\n  pushs \"w\"\n  lea 0 1\n  opentext\n  loadi 0 13\n  selfile\n  readi\n  readc\n"
          "  readr\n  readln\n  endio\n  loadi 0 1\n  selfile\n  writer 6 1\n  writec\n  writei 0\n"
          "  writeln\n  endio\n  lea 0 1\n  close\n  lea 0 13\n  close\n  ret 0\n";
  text += "proc SQUARE 2 1 result int 4 param int 4\n  loadi 0 -19\n  loadi 0 -19\n  muli\n"
          "  storei 0 -23\n  ret 4\n";
  return text;
}

inline std::string MachineOutput() {
  std::string text;
  for (const MachineCase& c : MachineCases()) text += std::string(c.expected) + " ";
  return text + "   3.142True  |\n";
}

// What the program reads back and writes to out + ".back".
inline const char* MachineReadBack() { return "  -1.0 -2147483648\n"; }

struct MachineStop {
  const char* name;     // the program's file name
  const char* body;     // the main body that stops
  const char* message;  // what the box says, or null when it runs to its end
  int stack = 2048;     // the program's stack size
};

// Programs that stop on a run-time check in their main body (and one that
// just fits its stack and must not).
inline const std::vector<MachineStop>& MachineStops() {
  static const std::vector<MachineStop> stops = {
      {"divzero.epl", "pushi 1\n pushi 0\n divi", "Attempt to divide by zero."},
      {"bounds.epl", "pushi 100\n pushi 11\n index 1 10 8", "Array index 11 out of bounds [1..10]."},
      {"badop.epl", "bytes 31", "Invalid general instruction. Op=31."},
      {"nilptr.epl", "pushi 0\n ldi", "Invalid memory pointer (NIL) used."},
      {"overflow.epl", "loop:\n pushi 1\n jmp loop", "Stack overflow."},
      {"level.epl", "call 2\n pushi 0", "Procedure lexical level. Value=-3."},
      {"nointr.epl", "xcall 5300\n pushi 0", "Undefined Intrinsic called. Number 5300."},
      {"wild.epl", "pushi 99999\n ldi", "Invalid memory pointer used."},
      {"procnum.epl", "call 77\n pushi 0", "Invalid procedure call. Bad procedure number: 77."},
      {"procval.epl", "pushi 352322219\n callv\n pushi 0", "Invalid top of stack procedure number. proc=352322219."},
      {"alloca.epl", "pushi 0\n alloca", "System Error CAR/01: 0"},
      {"jump.epl", "jmp 100000", "Illegal PC value: 100001."},
      {"reserve.epl", "reserve 100000\n pushi 0", "Stack overflow."},
      // The smallest stack: the main body's frame leaves room for 8 bytes.
      {"tinyfits.epl", "reserve 8", nullptr, 64},
      {"tinyover.epl", "reserve 12\n pushi 0", "Stack overflow.", 64},
  };
  return stops;
}

inline std::string MachineStopProgram(const MachineStop& stop) {
  return "stack " + std::to_string(stop.stack) + "\nproc MAIN 0 0\n  " + stop.body +
         "\n  ret 0\nproc ONE 1 1\n  ret 0\nproc DEEP 2 3\n  ret 0\n";
}

// Assembles the instruction program (writing to out) and every stopping
// program into folder; false with the reason when one does not assemble.
inline bool WriteMachinePrograms(const std::string& folder, const std::string& out, std::string* error) {
  if (!plasm::AssembleToFile(MachineProgram(out), folder + "machine.epl", error)) return false;
  for (const MachineStop& stop : MachineStops()) {
    if (!plasm::AssembleToFile(MachineStopProgram(stop), folder + stop.name, error)) {
      *error = std::string(stop.name) + ": " + *error;
      return false;
    }
  }
  return true;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What differs from a right run, given what the host's boxes said (empty
// when the answers, the read-back and every box are right). Each box names
// the program that stopped.
inline std::string MachineRunFaults(const std::string& out, const std::string& said) {
  std::string faults;
  std::string got = ReadWholeFile(out), back = ReadWholeFile(out + ".back");
  if (got != MachineOutput()) faults += "answers: \"" + got + "\"\n";
  if (back != MachineReadBack()) faults += "read back: \"" + back + "\"\n";
  for (const MachineStop& stop : MachineStops()) {
    if (stop.message == nullptr) {
      if (said.find(std::string(stop.name) + " - ") != std::string::npos)
        faults += std::string("a box for ") + stop.name + "\n";
    } else if (said.find(std::string(stop.name) + " - \n" + stop.message) == std::string::npos) {
      faults += std::string("no box for ") + stop.name + "\n";
    }
  }
  return faults.empty() ? faults : faults + "boxes:\n" + said;
}

// Extension libraries that misbehave, met by sound programs: one calls the
// host back with numbers that are no service and no built-in (each call is
// reported in a box, does nothing, and the program goes on writing what
// the library answered); a damaged one describes an argument and a result
// by codes no value has (each stops its program with a box).
inline const std::vector<int32_t>& UnknownCallbackNumbers() {
  static const std::vector<int32_t> numbers = {11915, -50, 9999};
  return numbers;
}

inline const std::vector<MachineStop>& DamagedLibraryStops() {
  static const std::vector<MachineStop> stops = {
      {"badarg.epl", "pushi 1\n xcall 13600", "Unsupported intrinsic argument type."},
      {"badresult.epl", "xcall 13601", "Unsupported intrinsic function return type."},
  };
  return stops;
}

inline std::string CallbackProgram(const std::string& out) {
  std::string text = "stack 1024\nxil plxtest.dll 13500 13503\nproc MAIN 0 0\n  reserve 20\n  pushs \"" + out +
                     "\"\n  pushs \"w\"\n  lea 0 1\n  opentext\n  loadi 0 1\n  selfile\n";
  for (int32_t n : UnknownCallbackNumbers())
    text += "  reserve 4\n  pushi " + std::to_string(n) + "\n  xcall 13503\n  writei 0\n  pushb 32\n  writec\n";
  return text + "  writeln\n  endio\n  lea 0 1\n  close\n  ret 0\n";
}

// Assembles callback.epl (writing to out) and the damaged library's
// programs into folder; false with the reason when one does not assemble.
inline bool WriteLibraryPrograms(const std::string& folder, const std::string& out, std::string* error) {
  if (!plasm::AssembleToFile(CallbackProgram(out), folder + "callback.epl", error)) return false;
  for (const MachineStop& stop : DamagedLibraryStops()) {
    std::string text = std::string("stack 256\nxil plxbad.dll 13600 13601\nproc MAIN 0 0\n  ") + stop.body +
                       "\n  ret 0\n";
    if (!plasm::AssembleToFile(text, folder + stop.name, error)) return false;
  }
  return true;
}

// What differs from a right run of those programs.
inline std::string LibraryRunFaults(const std::string& out, const std::string& said) {
  std::string faults, got = ReadWholeFile(out), expected;
  for (int32_t n : UnknownCallbackNumbers()) {
    expected += "1 ";
    std::string box = "callback.epl - \nXIL Callback Error. Callback Intrinsic Number " + std::to_string(n) + ".";
    if (said.find(box) == std::string::npos) faults += "no box for " + std::to_string(n) + "\n";
  }
  if (got != expected + "\n") faults += "answers: \"" + got + "\"\n";
  for (const MachineStop& stop : DamagedLibraryStops())
    if (said.find(std::string(stop.name) + " - \n" + stop.message) == std::string::npos)
      faults += std::string("no box for ") + stop.name + "\n";
  return faults.empty() ? faults : faults + "boxes:\n" + said;
}

// A program that runs a damaged program file: nothing is shown, the call
// answers 0 and the program goes on to write that answer.
inline std::string DamagedCallProgram(const std::string& damaged, const std::string& out) {
  return "stack 1024\nproc MAIN 0 0\n  reserve 20\n  pushs \"" + out +
         "\"\n  pushs \"w\"\n  lea 0 1\n  opentext\n  xres ExecutePLProgram\n  pushs \"" + damaged +
         "\"\n  pushb 1\n  xcall ExecutePLProgram\n  storei 0 5\n  loadi 0 1\n  selfile\n  loadi 0 5\n"
         "  writei 3\n  writeln\n  endio\n  lea 0 1\n  close\n  ret 0\n";
}

// Writes the damaged file and the program that runs it into folder.
inline bool WriteDamagedCall(const std::string& folder, const std::string& damaged, const std::string& out,
                             std::string* error) {
  std::ofstream(damaged, std::ios::binary) << "EPL?this is no program file at all";
  return plasm::AssembleToFile(DamagedCallProgram(damaged, out), folder + "runbad.epl", error);
}

}  // namespace pl_host_test
