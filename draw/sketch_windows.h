// The drawing program's sketch windows: creating them (each an MDI child
// holding one sketch in its document record), counting them, and the
// program-wide window state the events share.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/palette.h"
#include "sketch/view/sketch_window_data.h"

#include <cstdint>

constexpr int32_t kMaxSketchWindows = 6;
constexpr uint32_t kSketchWindowFlags = 43;  // MDI child, thick frame, both scroll bars

// Message ids of the window operations.
constexpr int32_t kMsgNoWindowMemory = 1010;
constexpr int32_t kMsgNoWindowsLeft = 1087;

// A new window showing the sketch (a new empty one for null) under the
// title (untitled for null); 0 after message 1010.
QELWindowRecord* OpenSketchWindow(Sketch* sketch, const char* title);
QELWindowRecord* CreateSketchWindow(Sketch* sketch, const char* title, int32_t transfer,
                                    const char* partner);
int32_t GetSketchWindowCount();
int IsSketchWindowActive();
void SetSketchWindowJustCreated(int32_t flag);
int32_t GetSketchWindowJustCreated();

// A window for a structure from a partner program: an untitled window
// that is empty (or any untitled window while the first-transfer rule
// holds) is taken, else a new one opens; 0 with message 1087 when six are
// open.
QELWindowRecord* OpenTransferWindow(Sketch* sketch, const char* title, const char* partner);

// Paints the workspace colour right of and below the page where the
// drawing area reaches beyond it, and the page's right and bottom edges
// (virtual mapping on).
void DrawPageMargin(SketchWindowData* data);

// Hands the sketch code the program's window operations (a new empty
// window, a sketch attached to the current one).
void InstallShellWindowOps();

// The sketch windows in their PL window id order (at most six).
int32_t ListSketchWindows(QELWindowRecord** windows);
// Tells an open chemistry inspector which window it serves now (unlessSame:
// nothing to do when it already serves that window).
void TellInspectorWindow(QELWindowRecord* window, int unlessSame);

// State the set-up and destroy events share with window creation.
struct SketchWindowState {
  int32_t count;
  int32_t frameActive;
  int32_t justCreated;
  int32_t creating;
  int32_t transferOfNew;
  QELGlobalHandle newRecord;
  QELWindowRecord* firstWindow;   // the window start files go into
  int32_t firstInitialisation;    // the first window's set-up reads the settings
  // View settings captured from the current window for the next one.
  int32_t captured;
  int32_t gridCaptured;
  GridSettings grid;
  RulerState ruler;
  int32_t measure3D;
  int32_t rotate3D;
  int32_t inspectorUse;
  PaletteTable palette;  // the customized palette, copied into the new window
  int32_t paletteCaptured;
  // 1 from start until a window is deactivated, a transfer is sent back or
  // the inspector tool is chosen: a transfer may then take the untitled
  // window even when something is drawn in it.
  int32_t firstTransfer;
  // Set when a transfer took a window by that rule: its drawing is merged
  // into the structure received.
  int32_t mergeOnLoad;
  // 1 while a press, a right click or a context menu is handled.
  int32_t mouseBusy;
  // The palette of the last window closed, for the next window opened.
  PaletteTable savedPalette;
  int32_t hasSavedPalette;
};
SketchWindowState& DrawWindowState();
// Forgets the program-wide state (tests run several programs in one
// process).
void ResetSketchWindowStateForTest();
