// Fuzz target: examine, deposit and show local on symbol and name hunks
// from the input. A program stopped in its routine VARS (a frame of 256
// bytes) takes the input's records as VARS's symbols; the input is
// symbol-hunk size (2 bytes), the symbol hunk, the name hunk up to a NUL,
// and the command text.
#include "devtools/plasm/plasm.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/debug/pl_debug.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Start() {
  char pattern[] = "/tmp/pldebugfuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  std::string dir = std::string(pattern) + "/";
  for (int code : {90, 91, 94}) pl::PLSetDirStr(code, dir);
  if (FILE* f = fopen((dir + "f.pls").c_str(), "w")) {
    fputs("a\nb\nc\n", f);
    fclose(f);
  }
  std::string error;
  if (!plasm::AssembleToFile("stack 1024\nsource \"f.pls\"\nproc DUMMY 2 1 noentry\nproc MAIN 0 0\n"
                             "  line 1 1 0\n  call 1\n  ret 0\nproc VARS 1 1\n  reserve 256\n"
                             "  line 1 2 0\n  ret 0\n",
                             dir + "f.epl", &error))
    return false;
  pl::InitPLInterpreter();
  pl::StartPLSourceDebugger("f.epl");
  pl::RunPLDebugWindowCommand("set break 2", 0);
  pl::RunPLDebugWindowCommand("go", 0);
  return pl::PLDebugWindowActive();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = Start();
  if (!ready || size < 2) return 0;
  pl::PLProgram* p = pl::CurrentPLProgram();
  size_t symbols = static_cast<size_t>(data[0] | (data[1] << 8));
  data += 2;
  size -= 2;
  if (symbols > size) symbols = size;
  p->symbols.assign(data, data + symbols);
  data += symbols;
  size -= symbols;
  const uint8_t* nul = static_cast<const uint8_t*>(memchr(data, 0, size));
  size_t names = nul != nullptr ? static_cast<size_t>(nul - data) + 1 : size;
  p->symbolNames.assign(data, data + names);
  std::string command(reinterpret_cast<const char*>(data + names), size - names);
  for (pl::PLProcInfo& proc : p->procs) proc.symbolFirst = proc.symbolEnd = 0;
  p->procs[2].symbolEnd = static_cast<int32_t>(p->symbols.size() / 8);
  pl::PLDebugExamine(command.c_str());
  pl::PLDebugDeposit(command.c_str());
  pl::ShowPLLocals(0);
  pl::PLDebugClearOutputForTest();
  return 0;
}
