// Start-up and shut-down of the drawing modules the program's windows
// rely on, and where the drawing settings file is looked for.
#pragma once

// 1 when every module started; the program then opens its first window.
int InitDrawModules();
void ShutdownDrawModules();
// Reads "vokadraw.cfg" from the Windows directory, else the program
// directory (later saves then go there); without either the defaults are
// made current and written at once. Always 1.
int ReadDrawConfigFile();
