// The machine's registers and counters, shared by the files of the virtual
// machine (vm.cpp, vm_instructions.cpp, external_calls.cpp). Not for use
// outside the machine.
#pragma once

#include "pl/core/program_table.h"
#include "pl/core/vm.h"

#include <cstdint>
#include <vector>

namespace pl {

// Thrown by a stop when no recovery point is available, so that the
// instruction loop still ends; ExecutePL catches it.
struct PLLoopEnd {};

struct PLMachine {
  PLProgram* prog = nullptr;
  int slot = -1;
  int32_t pc = 0, top = 0, fp = 0, level = 0;
  bool callbackSet = false;
  int32_t callbackStop = 0;
  int32_t callbackFP = 0;
  int sharedPrefix = -1;  // shared variable named by instruction 62, -1 none
  bool halt = false;
  int executing = 0;
  int recovery = 0;
  int savedRecovery = 0;
  bool contextsCreated = false;
  std::vector<PLContext> contexts;
  uint64_t instructions = 0;
};

extern PLMachine g_vm;

// Ends the loop from inside an instruction (after the report).
[[noreturn]] void PLEndLoop();
// Recomputes the lexical level from the frame pointer's static chain.
int RecomputePLLevel(int32_t fp);
// Executes instruction 112.
void ExecuteExternalCall(int32_t entry, int32_t r, int32_t m, int32_t p);
// Executes instruction 81.
void CallIntrinsic(int32_t number);

}  // namespace pl
