// The PL programs the drawing program runs when its first sketch window is
// set up, and the Execute/Debug PL Program commands of the File menu.
#pragma once

namespace pl {

void RunDrawStartupPrograms();
// kind 1 execute, 2 debug; 1 when a program was run.
int RunPLProgramFromFileDialog(int kind);

}  // namespace pl
