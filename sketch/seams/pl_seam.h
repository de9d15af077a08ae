// Installed by the PL host (InstallPLDrawTarget) when the drawing program
// starts: the drawing target. What the sketch model asks of the host it
// runs in: the procedure language host and a program that fits structures
// in its own data source. The other answers without an installed routine
// are the drawing program's own, so it installs none of those; another
// host, and tests, install theirs through the setters below. The windows
// registered under PL window ids live in the view's PL window table.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/pl_window_table.h"

#include <cstdint>

// 1 when the compact molecule coding writes coordinates only where stereo
// bonds or double bonds need them (the drawing program's answer); 0 has
// them always written.
int CompactCoordsOptional();
void SetCompactCoordsOptional(int answer);

// Asked by structure searches that run longer than 15 seconds (code 22
// from match perception, 20 from the atom-by-atom matcher); the perception
// stops on a non-zero answer, the matcher on 0. Without an installed hook
// the answer is the drawing program's, -1: the search goes on.
using LongSearchHookProc = int32_t (*)(int32_t code, int32_t argument);
// Installs the hook; null removes it.
void SetLongSearchHook(LongSearchHookProc hook);
int32_t LongSearchHook(int32_t code, int32_t argument);

// A host that fits structures in its own data source: with one installed,
// HostMatchFlag answers 1, the reaction test is stricter and a query not
// prepared for repeated matching is fitted by the host. The drawing
// program fits structures itself (HostMatchFlag 0).
struct StructureFitHost {
  // The host's fit of the query in the target for the field; the target
  // on a hit, null on a miss.
  Sketch* (*queryFit)(int32_t fieldNumber, Sketch* query, Sketch* target) = nullptr;
};
// Installs the host (copied); null removes it.
void SetStructureFitHost(const StructureFitHost* host);
int HostMatchFlag();
Sketch* HostQueryFit(int32_t fieldNumber, Sketch* query, Sketch* target);
// Makes the procedure language's drawing target current around work that
// may measure or draw (the active document window, or the frame mapped as
// a printer page), and ends it. The PL host installs its window context
// when the drawing program starts (InstallPLDrawTarget); without one the
// work draws into whatever target is current and nothing is pushed.
struct PLDrawTargetOps {
  void (*push)();
  void (*pop)();
};
// Installs the operations (copied); null removes them.
void SetPLDrawTargetOps(const PLDrawTargetOps* ops);
// The installed operations, null when none (tests check what the program
// installed).
const PLDrawTargetOps* GetPLDrawTargetOpsForTest();
void PushPLDrawTarget();
void PopPLDrawTarget();
