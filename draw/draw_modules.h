// Start-up and shut-down of the drawing modules the program's windows
// rely on: the template pages and the tool cursors.
#pragma once

// 1 when every module started; the program then opens its first window.
int InitDrawModules();
void ShutdownDrawModules();
