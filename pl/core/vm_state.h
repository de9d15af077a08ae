// The machine's registers and counters, shared by the files of the virtual
// machine (vm.cpp, vm_loop.cpp, vm_instructions.cpp, external_calls.cpp).
// Not for use outside the machine.
#pragma once

#include "pl/core/program_table.h"
#include "pl/core/vm.h"
#include "pl/core/vm_values.h"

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
  // The run may end held at a debugger stop (the debugger window's runs).
  bool holdRun = false;
  int executing = 0;
  int recovery = 0;
  int savedRecovery = 0;
  bool contextsCreated = false;
  std::vector<PLContext> contexts;
  uint64_t instructions = 0;
};

extern PLMachine g_vm;

// Frames on a program's stack hunk (byte a is PL address a, stackSize the
// last). Follows n static links up from *frame; false when a frame on the
// way lies outside the stack.
inline bool FollowStaticLinks(const uint8_t* stack, int32_t stackSize, int32_t* frame, int n) {
  for (; n > 0; --n) {
    if (*frame < 12 || *frame > stackSize) return false;
    *frame = GetInt(stack + *frame - 11);
  }
  return true;
}

// The lexical level of the frame at fp: the number of frames along its
// static chain before the link of 0; -1 when the chain leaves the stack or
// does not lead downwards.
inline int FrameLevel(const uint8_t* stack, int32_t stackSize, int32_t fp) {
  int level = 0;
  for (int32_t frame = fp;; ++level) {
    if (frame < 12 || frame > stackSize) return -1;
    int32_t link = GetInt(stack + frame - 11);
    if (link == 0) return level;
    if (link < 0 || link > stackSize || link >= frame) return -1;
    frame = link;
  }
}

// Writes a call frame's 16-byte header at `at`, lowest address first.
inline void PutFrameHeader(uint8_t* at, int32_t number, int32_t link, int32_t fp,
                           int32_t returnAddress) {
  PutInt(at, number);
  PutInt(at + 4, link);
  PutInt(at + 8, fp);
  PutInt(at + 12, returnAddress);
}

// Ends the loop from inside an instruction (after the report).
[[noreturn]] void PLEndLoop();
// Recomputes the lexical level from the frame pointer's static chain.
int RecomputePLLevel(int32_t fp);
// Executes instruction 112.
void ExecuteExternalCall(int32_t entry, int32_t r, int32_t m, int32_t p);
// Executes instruction 81.
void CallIntrinsic(int32_t number);
// Executes one instruction whose opcode byte has been fetched (the program
// counter stands on its first operand), with every check.
void ExecuteInstruction(int op);

}  // namespace pl
