// What the sketch model needs of the procedure language host: the
// framework window registered under a PL window id. The stub keeps a
// table that tests and the shell fill; the PL host replaces pl_seam.cpp.
#pragma once

#include <cstdint>

constexpr int32_t kPLFirstWindowID = 31010;

// 1 when the compact molecule coding writes coordinates only where stereo
// bonds or double bonds need them (the drawing program's answer); tests
// may set 0 to have them always written.
int CompactCoordsOptional();
void StubSetCompactCoordsOptional(int answer);

// The window registered under id 31010..31019, else null.
void* PLIDToWindow(int32_t id);
void StubRegisterPLWindow(int32_t id, void* window);
