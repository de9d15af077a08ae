// The PL programs each program runs at start (the drawing program when its
// first sketch window is set up, the database program when its
// interpreter starts), and the Execute/Debug PL Program commands of the
// File menu.
#pragma once

namespace pl {

void RunDrawStartupPrograms();
// "autobase.epl", "aimbase.epl" and the database program's start-up folder.
void RunBaseStartupPrograms();
// kind 1 execute, 2 debug; 1 when a program was run.
int RunPLProgramFromFileDialog(int kind);

}  // namespace pl
