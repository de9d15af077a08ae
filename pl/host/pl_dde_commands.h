// The DDE execute commands PL knows itself: calling a routine of a loaded
// program with a text, and running a program by its bare name. Kept apart
// from the engine so that the reading of outside command texts can be
// tried on its own.
#pragma once

#include <string>

namespace pl {

enum class PLDDECommandKind { kOther, kCallRoutine, kExecute, kExecuteAndUnload };

struct PLDDECommand {
  PLDDECommandKind kind = PLDDECommandKind::kOther;
  std::string routine;   // kCallRoutine
  std::string argument;  // kCallRoutine: the rest of the command
  std::string program;   // kExecute, kExecuteAndUnload
};

// Command texts longer than this are cut before they are read.
inline constexpr size_t kPLDDECommandSize = 256;
inline constexpr size_t kPLDDENameSize = 64;

// Reads a command; words compare without regard to case.
PLDDECommand ParsePLDDECommand(const char* command);
// A bare program name: no directory part and nothing but the name.
bool IsBarePLProgramName(const std::string& name);

}  // namespace pl
