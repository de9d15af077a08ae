// What the residue code keeps for a program's whole run: the list of
// sequence types, the current residue map with its open file, the cached
// residue library and the residue class names. Every program that builds
// residues releases them at its end.
#pragma once

void FreeResidueTables();
