// Stand-ins for what the drawing program calls of work that is being built
// now: the editing tools and palette, the object commands and module
// start-up, the PL window table, the chemistry inspector, and the
// inter-process services (clipboard, OLE 1, DDE and the transfer link).
// Each is the least form that lets the program run; the work that builds
// one replaces it here.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/tool_action.h"

#include <cstdint>

// stand-in until the object commands' settings lookup lands: reads
// "vokadraw.cfg" from the Windows directory, else the program directory;
// writes the defaults to the Windows directory when neither holds one.
int ReadDrawConfigFile();

// stand-in until the editing tools' key handling lands: of the keys only
// the arrows act, nudging the selection.
void ToolKeyDown(Sketch* sketch, int32_t key);

// stand-in until the inter-process work lands: the test agent's look-up
// of the screen point of S-group number n; 0, nothing found.
int32_t FindSgroupAgentPoint(int32_t number, POINT* out);


// The delayed clipboard sketch: FlushClipSketch and DropClipSketch of the
// sketch clipboard. stand-ins until the inter-process services land: no
// OLE 1 server.
void RenderDelayedClipboardSketch();
void DropDelayedClipboardSketch();

// stand-ins until the sequence page of the Settings dialog lands: it has
// no template yet, so its tab cannot be shown; no sketch holds sequences
// that would change.
void InitSequencePage(QELWindowRecord* dialog);
void StoreSequencePage(QELWindowRecord* dialog);
int SequenceChanged();
void RelayoutSequences(Sketch* sketch, int selectedOnly);
void EndSequencePage(int32_t command);
