// The sketch clipboard services of the PL host in the database program.
#pragma once

// Installs PL's copy, paste and render of sketches (the other shell
// services stay as they are).
void InstallBasePLClipboard();
