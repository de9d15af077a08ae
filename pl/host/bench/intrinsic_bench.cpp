// The cost of an intrinsic call from a PL program (a loop of GetAtomCharge
// over a 1,000-atom molecule against the same loop of Abs), and molfiles
// read and written through PL virtual files (the 200 NCI structures).
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_files.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/pl_types.h"
#include "pl/core/program_table.h"
#include "pl/host/ct_line_buffer.h"
#include "pl/host/host_groups.h"
#include "pl/host/object_handles.h"
#include "sketch/molfile/tests/nci_records.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCalls = 100000;
constexpr int kAtoms = 1000;

// A function that makes kCalls calls of the intrinsic on a varying
// argument and sums the results.
std::string LoopProgram(const char* name, const std::string& argument) {
  return "stack 4096\nproc MAIN 0 0\n  reserve 8\n  ret 0\n"
         "proc LOOP 1 1 result int 4\n  pushi " + std::to_string(kCalls) +
         "\n  storei 1 1\n  pushi 0\n  storei 1 5\ntop:\n  xres " + name + "\n" + argument +
         "  xcall " + name + "\n" + (std::string(name) == "Abs" ? "  rtoi\n" : "") +
         "  loadi 1 5\n  addi\n  storei 1 5\n  decv 1 1\n  loadi 1 1\n  pushi 0\n  gti\n"
         "  jf done\n  jmp top\ndone:\n  loadi 1 5\n  storei 0 -19\n  ret 0\n";
}

void Start() {
  pl::PLInstallHostIntrinsicGroups();
  pl::ResetPLInterpreterForTest();
  pl::InitPLInterpreter();
  InstallPLLineBuffer();
}

bool Load(const std::string& text) {
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(text, &error);
  return !bytes.empty() && pl::LoadPLProgramFromBytes("bench.epl", bytes.data(), bytes.size()) > 0;
}

void Call(XILArgs* r, int n) { XILCallbackFunction(r, n); }

// A molecule of kAtoms atoms; the id of its first atom (the ids of a new
// molecule's atoms follow each other).
int32_t FirstAtomOfNewMolecule() {
  int32_t mol = 0;
  XILArgs create{};
  create.result = &mol;
  Call(&create, 5006);
  int32_t first = 0;
  for (int i = 0; i < kAtoms; ++i) {
    double x = i * 10.0, y = 0, z = 0;
    int32_t id = 0;
    XILArgs atom{};
    atom.args[0] = &mol;
    atom.args[1] = &x;
    atom.args[2] = &y;
    atom.args[3] = &z;
    atom.result = &id;
    Call(&atom, 5013);
    if (i == 0) first = id;
    if (id != first + i) return 0;
  }
  return first;
}

// Runs the loop function of an assembled program; kCalls calls a turn.
void RunLoop(benchmark::State& state, bool ready) {
  if (!ready) {
    state.SkipWithError("set-up failed");
    return;
  }
  for (auto _ : state) {
    int32_t sum = 0;
    pl::CallPLIntFunctionByName("LOOP", &sum);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  pl::ResetPLInterpreterForTest();
}

void BM_GetAtomChargeCall(benchmark::State& state) {
  Start();
  int32_t first = FirstAtomOfNewMolecule();
  std::string atom = "  loadi 1 1\n  pushi " + std::to_string(kAtoms) + "\n  modi\n  pushi " +
                     std::to_string(first) + "\n  addi\n";
  RunLoop(state, first != 0 && Load(LoopProgram("GetAtomCharge", atom)));
}
BENCHMARK(BM_GetAtomChargeCall)->Unit(benchmark::kMillisecond);

void BM_AbsCall(benchmark::State& state) {
  Start();
  RunLoop(state, Load(LoopProgram("Abs", "  loadi 1 1\n  itor\n")));
}
BENCHMARK(BM_AbsCall)->Unit(benchmark::kMillisecond);


int32_t OpenText(const std::string& text, uint32_t room, const char* mode, int32_t* buffer) {
  uint8_t* b = pl::PLAllocatePLBuffer(static_cast<uint32_t>(text.size()) + room + 1, buffer);
  memcpy(b, text.data(), text.size());
  int32_t f = 0;
  pl::OpenPLVirtualFile(true, *buffer, 0, mode, &f);
  return f;
}

// Each of the 200 records read with ReadMolFile and written back with
// WriteMolFile; time per structure.
void BM_MolfilesThroughVirtualFiles(benchmark::State& state) {
  Start();
  std::vector<std::string> records = NciRecords(VOKA_TEST_DATA_DIR);
  for (auto _ : state) {
    for (const std::string& record : records) {
      int32_t in = 0, out = 0;
      int32_t f = OpenText(record, 0, "r", &in);
      int32_t mol = 0;
      XILArgs read{};
      read.args[0] = &f;
      read.result = &mol;
      Call(&read, 5000);
      pl::ClosePLFileId(&f);
      int32_t g = OpenText("", 1 << 16, "w", &out);
      uint8_t ok = 0;
      XILArgs write{};
      write.args[0] = &g;
      write.args[1] = &mol;
      write.result = &ok;
      Call(&write, 5001);
      pl::ClosePLFileId(&g);
      pl::PLDeleteSketch(mol);
      pl::FreePLBuffer(in, true);
      pl::FreePLBuffer(out, true);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
  pl::ResetPLInterpreterForTest();
}
BENCHMARK(BM_MolfilesThroughVirtualFiles)->Unit(benchmark::kMillisecond);

}  // namespace
