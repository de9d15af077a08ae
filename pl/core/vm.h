// The PL virtual machine: registers of the current program, call frames,
// the context stack through which runs of different programs nest, the run
// loop with its recovery after fatal errors, and value access by PL address.
#pragma once

#include <cstdint>
#include <functional>

namespace pl {

struct PLProgram;

inline constexpr int kMaxPLContexts = 10;

struct PLContext {
  int slot;
  int32_t top, pc, fp, level;
  int32_t callbackStop;
  int32_t callbackFP;
};

bool InitPLContextStack(int flag);
bool PushPLProgramContext(int slot);
void PopPLProgramContext();
void FixContextProgramIndexes(int freedSlot);
// Makes slot current with its resting registers, without a context push.
void LoadPLRegisters(int slot);
void ClearPLRegisters();

// Runs the current program from its program counter until the code ends
// the run. A fatal error ends only this run.
void RunPL();
int RunPLNested();
// A callback run: prepare (which pushes the result area and arguments on the
// current program's stack), then the call frame of procedure number with the
// callback stop at its return, then the run until it returns there. Faults
// in any of these end only this run. False when the frame was not built.
bool RunPLProcedure(int number, const std::function<void()>& prepare);
int ExecutePL();
void BeginPLExecution();
void EndPLExecution();
bool PLIsCurrentlyExecuting();
void SuspendPLRecovery();
void ResumePLRecovery();
int PLRecoveryDepth();
void SetPLHaltRequest(bool flag);

// Builds the call frame of a procedure of the current program and moves to
// it. False (after a fatal report) when the call is refused.
bool EnterPLProcedure(int number);

// Registers.
int32_t GetPLStackTop();
void SetPLStackTop(int32_t top);
int32_t GetPLFramePointer();
int32_t GetPLProgramCounter();
int GetPLLevel();
void SetPLCallbackStop(int32_t address, int32_t fp);
void ClearPLCallbackStop();
int32_t GetPLCallbackStop();
// Builds the main frame of the current program (stack top 16, frame
// pointer 16, return address -1).
void BuildPLMainFrame();
void SavePLRestingState();

// Stack pushes and pops (bounds-checked; a stack fault stops the run).
void PushBytes(const void* bytes, uint32_t n);
void PushInt(int32_t v);
void PushReal(double v);
void PushByte(uint8_t v);
int32_t PopInt();
double PopReal();
uint8_t PopByte();
void PopBytes(void* out, uint32_t n);
// Pops n bytes (n > 0) and answers where they lie on the stack; they stay
// there until the next push.
const uint8_t* PopBytesInPlace(uint32_t n);
// The real ending at a stack address.
double StackReal(int32_t address);
void PutStackReal(int32_t address, double v);

// Value access by PL address (stop the run on a bad address; outside a run
// they answer 0).
int32_t LoadInt(int32_t address);
double LoadReal(int32_t address);
uint8_t LoadByte(int32_t address);
void StoreInt(int32_t address, int32_t v);
void StoreReal(int32_t address, double v);
void StoreByte(int32_t address, uint8_t v);

// Reports a run-time error and ends the run (VM-internal faults).
[[noreturn]] void PLStopRun(int id);
[[noreturn]] void PLStopRunNumber(int id, int32_t number);

// Instructions executed since start-up (for benchmarks).
uint64_t PLInstructionCount();

}  // namespace pl
