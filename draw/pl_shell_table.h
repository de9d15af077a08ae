// The program's services handed to the PL intrinsics, which lie below it.
#pragma once

// Installs the table at start-up.
void InstallPLShellServices();
