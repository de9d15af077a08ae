// The document record of a sketch window. The drawing program's shell
// creates it in a movable block whose handle is the window's slot 0; the
// view, tools and readers reach it only through the lock operations of
// window_stack.h. Pointers and handles are pointer-sized or handle fields,
// never 32-bit words.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"
#include "sketch/view/grid_settings.h"

#include <cstdint>

constexpr int32_t kSketchWindowFileNameMax = 260;

struct SketchWindowData {
  char filePath[kSketchWindowFileNameMax + 1];
  int32_t toolId;               // current tool of the window
  // View geometry: the page in tenths of an inch, in virtual units and in
  // device units at the current zoom; the window's client area (device);
  // the visible part of the page (virtual, shifted by the scroll
  // position), its size and the scroll position; the zoom index 1 to 7.
  int32_t pageWidth;
  int32_t pageHeight;
  RECT pageVirtualRect;
  RECT pageDeviceRect;
  RECT clientRect;
  RECT drawRect;
  int32_t viewWidth;
  int32_t viewHeight;
  int32_t originX;
  int32_t originY;
  int32_t zoomIndex;
  Sketch* sketch;               // locked while the record is locked with it
  QELGlobalHandle sketchHandle;
  QELGlobalHandle toolTemplate;
  // 1..50 template tools, -2 a template picked in a template window;
  // -1 after set-up and 0 after FreeToolTemplate both mean none.
  int32_t toolTemplateNumber;
  GridSettings grid;
  RulerState ruler;
  int32_t showInvRetMarks;      // "Show &Inv/Ret Mark"
  int32_t showAtomMaps;         // "Show Atom &Maps"
  int32_t rxnCenterDisplay;     // 0 Off, 1 Color, 2 Thicken, 3 Hash
  int32_t documentWindow;                // keeps an untitled empty window from reuse
  int32_t rotate3D;             // tool 1001 acts as 3D rotate
  int32_t lassoMode;
  int32_t blinkOn;
  RECT paletteRect;             // device units
  RECT topBarRect;
  uint32_t buttonList;          // framework button list, 0 when none
  int32_t buttonMark;           // the button a program marked in the list
  QELWindowRecord* residueEditOwner;  // window whose residue this one edits
  int32_t bracketUpdate;        // the bracket pass must run first
  int32_t reactionLabelsShown;  // the reaction component labels are drawn
  struct BracketEdit* pendingBracketEdit;  // the bracket tool's S-group in progress
  int32_t pendingEditOfExisting;  // that S-group existed before the tool took it up
  QELGlobalHandle fieldTable;     // the data field names the database program listed
  // The drawing program's document state.
  char title[kSketchWindowFileNameMax + 1];  // file name shown; empty: untitled
  int32_t spaceSavedTool;       // tool the space bar returns to, -1 none
  int32_t printPreview;         // the window shows the print preview
  int32_t transferWindow;       // a partner program's transfer window
  int32_t notBasePartner;       // the partner is not the database program
  int32_t measure3D;            // 3D > Measure display on
  char partnerService[65];      // the partner's DDE service or OLE client
  // The chemistry inspector's view of the window: the intended use last
  // chosen for it (0 none), and the database box it is linked to.
  int32_t inspectorUse;
  int32_t baseLinked;           // non-zero while linked to a box of a database form
  // The transfer link's state: the partner's form topic and box item, the
  // names shown in the title, the link kind and the form mode.
  int32_t hotLink;              // automatic transfer (advise link), else manual
  char transferTopic[65];
  char transferItem[65];
  char transferFormName[65];
  char transferFieldLabel[65];
  char transferModeText[65];
  int32_t transferMode;         // 1 Query, 2 Browse, 3 Update
  int32_t transferSentMode;     // the mode the partner sent with the link
  int32_t transferAutoZoom;
  int32_t transferRemote;       // 0 local database, otherwise host database
  int32_t transferFieldType;    // 9 molecule box, 10 reaction box, 15 other
  int32_t transferFormat;       // 0 packed sketch, 1 connection-table text
  int32_t transferStopped;      // the user refused the last incoming transfer
  int32_t transferAnimate;      // play the inward animation at the next paint
  // The tool palette: the table of its thirty buttons (0 none), the button
  // shown pressed, the index of the one pressed before it, the last tool
  // chosen through it, the button of the current tool (-1 after a change)
  // and the transfer-mode menu control.
  QELGlobalHandle paletteButtons;
  HWND pressedButton;
  int32_t previousButton;
  int32_t paletteTool;
  int32_t toolButton;
  HWND transferMenu;
};
