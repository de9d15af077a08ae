// Rows of the resource-module, hook, file-type, interrupt and help
// built-ins: the test resource module "plrestest" (its
// binary data 12 of type "PLDATA", its string 2, its hook entry
// "TestPLHook"), a PL text file named without an extension, the
// interrupted flag as UserBreak sees it, help context 42. The document folder `folder` becomes directory 94 and its
// "help/" directory 95. Every host that serves these built-ins runs them.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"

#include <string>
#include <vector>

namespace pl_rows {

enum ModuleSlot { kModule, kBinary, kBinarySize, kHookId, kFile, kNumber, kFirstFreeModuleSlot };

// Opens the PL text file `name` with `mode` into the file global, runs
// `io` on it and closes it; leaves IOResult of the open.
inline std::string TextFile(const std::string& name, const std::string& mode, const std::string& io) {
  const std::string file = "  lea 1 " + std::to_string(1 + 4 * kFile) + "\n";
  return Str(name) + Str(mode) + file + "  opentext\n" + Call("IOResult", "") + "  loadi 1 " + std::to_string(1 + 4 * kFile) +
         "\n  selfile\n" + io + "  endio\n" + file + "  close\n";
}

inline std::vector<Row> ModuleRows(const std::string& folder) {
  using pl::kArgErrFailed;
  const std::string binary = RefG(kBinary) + RefG(kBinarySize);
  return {
      {"module", Keep("LoadExternalResourceModule", Str("plrestest"), kModule) + "  pushi 0\n  gti\n  btoi\n", 1},
      {"binary data", Call("LoadBinaryResource", G(kModule) + Str("PLDATA") + Int(12) + binary, kBool) + Pop + G(kBinarySize), 5},
      {"its first byte", Call("GetByteFromBuffer", G(kBinary) + Int(1)), 0x50},
      {"its last byte", Call("GetByteFromBuffer", G(kBinary) + Int(5)), 0xFF},
      {"no such data", Call("LoadBinaryResource", G(kModule) + Str("PLDATA") + Int(13) + binary, kBool) + G(kBinary) + "  addi\n" +
                           G(kBinarySize) + "  addi\n",
       0},
      {"no such type", Call("LoadBinaryResource", G(kModule) + Str("OTHER") + Int(12) + binary, kBool), 0},
      {"module string", Call("LoadStringResource", G(kModule) + Int(2) + RefStr(), kBool) + Pop + StrVarIs("A longer module string"),
       1},
      // A hook in the module; the calls it sees are those made for the
      // program's callers (automation, extension libraries) while it is
      // installed, between the row "hook" and the row "disabled".
      {"no such entry", Call("InstallPLHook", Str("plrestest") + Str("NoSuchEntry") + Int(4111) + Int(4111) + Int(2)), -1},
      {"hook", Keep("InstallPLHook", Str("plrestest") + Str("TestPLHook") + Int(4111) + Int(4111) + Int(2), kHookId) +
                   "  pushi 0\n  lti\n  btoi\n",
       0},
      {"disabled", Call("EnablePLHook", G(kHookId) + "  pushb 0\n", kBool), 1},
      {"removed", Call("RemovePLHook", G(kHookId), kBool), 1},
      {"removed again", Call("RemovePLHook", G(kHookId), kBool), 1},
      {"unloaded", Call("UnloadExternalResourceModule", G(kModule)), 1},
      // The interrupted flag is seen once.
      {"interrupted", Call("SetInterruptedFlag", "", kNone) + Pop + Call("UserBreak", "", kBool), 1},
      {"seen once", Call("UserBreak", "", kBool), 0},
      // Files named without an extension take the types' extensions.
      {"document directory", Call("SetVOKADirectoryPath", Int(94) + Str(folder + "/"), kBool), 1},
      {"file types", Call("SetPLFileTypes", Int(45) + Int(33), kNone), 0},
      {"written", TextFile("typed", "w", "  pushi 12\n  writei 5\n  writeln\n"), 0},
      {"read", TextFile("typed", "r", "  readi\n  storei 1 " + std::to_string(1 + 4 * kNumber) + "\n") + Pop + G(kNumber), 7},
      {"default types", Call("SetPLFileTypes", Int(49) + Int(40), kNone), 0},
      // Help.
      {"help directory", Call("SetVOKADirectoryPath", Int(95) + Str(folder + "/help/"), kBool), 1},
      {"help", Call("HelpWindow", Int(42) + Int(7) + Str("unused"), kNone), 0},
  };
}

}  // namespace pl_rows
