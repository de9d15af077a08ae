// What the process calls share: the program folder, the suite's programs
// in it, and starting one without a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace voka::process {

// The running program's folder ("" when unknown).
std::string ProgramFolder();
// The program of the suite a word names ("vokadraw", "C:\x\vokadraw.exe"):
// the file of that name in the program folder; "" when there is none.
std::string SuiteProgramPath(const std::string& word);
// Starts program with the arguments; its process id, 0 on failure.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args);

}  // namespace voka::process
