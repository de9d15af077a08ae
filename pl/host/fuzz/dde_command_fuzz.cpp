// Fuzz target: a DDE execute command from a partner, read by the PL
// command reader and, unless it names a program to load, served as the
// engine would serve it (a routine call or the execute trigger) by an
// interpreter without programs.
#include "pl/core/pl_interpreter.h"
#include "pl/host/host_groups.h"
#include "pl/host/pl_dde.h"
#include "pl/host/pl_dde_commands.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static bool started = false;
  if (!started) {
    pl::PLInstallHostIntrinsicGroups();
    pl::ResetPLInterpreterForTest();
    pl::InitPLInterpreter();
    started = true;
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* topic = text.size() > 3 ? text.c_str() + text.size() / 2 : "System";
  pl::PLDDECommand c = pl::ParsePLDDECommand(text.c_str());
  pl::IsBarePLProgramName(c.program);
  if (c.kind == pl::PLDDECommandKind::kCallRoutine || c.kind == pl::PLDDECommandKind::kOther)
    pl::HandlePLDDEExecute(topic, text.c_str());
  return 0;
}
