// What the sketch model needs of the procedure language host: the
// framework window registered under a PL window id. The stub keeps a
// table that tests and the shell fill; the PL host replaces pl_seam.cpp.
#pragma once

#include <cstdint>

constexpr int32_t kPLFirstWindowID = 31010;

// The window registered under id 31010..31019, else null.
void* PLIDToWindow(int32_t id);
void StubRegisterPLWindow(int32_t id, void* window);

// The two rotation draw options a PL intrinsic sets together: colour bonds
// by their atoms, and draw only the structure while rotating.
void SetRotationDrawOptions(int colorByAtoms, int structureOnly);
int GetRotationColorByAtoms();
int GetRotationStructureOnly();
