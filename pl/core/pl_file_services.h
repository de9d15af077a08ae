// Small services shared by the host and the run-time library: the start-up
// directories of PL programs, file existence and deletion, the Esc test and
// the remembered mouse modifier state.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

// which 0: the drawing program's start-up directory, 1 the database
// program's. Always ends with a separator.
std::string GetPLStartupDir(int which);
bool PLFileExists(const char* name);
// 0 on success, 1 when the file could not be removed.
int PLDeleteFile(const char* name);
bool PLUserInterrupt();
void PLStoreMouseModifierStates(uint32_t keyState);
uint32_t PLRecallMouseModifierState(uint32_t mask);

}  // namespace pl
