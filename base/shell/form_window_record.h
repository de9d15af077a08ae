// The data of a form window: one movable block per window, kept in the
// window's data slot 0 and reached only through PushFormWindow and
// PopFormWindow, which make the window the drawing target and its database
// the current one.
#pragma once

#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kFormNameMax = 25;       // characters
constexpr int32_t kDatabaseNameMax = 260;  // characters
constexpr int32_t kFormTopicMax = 272;     // the database name and "-n"
constexpr int32_t kUndoLabelMax = 80;
constexpr int32_t kModeLabelMax = 19;
constexpr int32_t kModeTools = 8;
constexpr int32_t kFormModes = 4;
constexpr int32_t kFormWindowDataSlot = 0;

// Zoom indexes: 1 100 %, 2 25 %, 3 50 %, 4 75 %, 5 133 %, 6 200 %.
constexpr int32_t kZoom100 = 1;

// Button kinds of a mode's tools.
constexpr int32_t kToolKindRadio = 101;
constexpr int32_t kToolKindPush = 102;

struct ModeToolbar {
  char label[kModeLabelMax + 1];  // empty: string 5017 + mode
  int32_t reserved;
  int32_t toolCount;
  int32_t toolCodes[kModeTools];
  int32_t buttonKinds[kModeTools];
  int32_t bitmapIds[kModeTools];
  int32_t furtherIds[kModeTools];
};

struct FormWindowRecord {
  QELGlobalHandle self;  // rewritten at every push
  char formName[kFormNameMax + 1];
  char databaseName[kDatabaseNameMax + 1];
  char ddeTopic[kFormTopicMax + 1];
  int32_t mode;  // FormMode: 0 Forms, 1 Query, 2 Browse, 3 Update
  int32_t currentTool;
  RECT formArea;  // virtual units; the clip rectangle of every push
  RECT workRect;  // client area, pixels
  RECT pageRectPixels;
  RECT pageRectVirtual;
  int32_t zoomIndex;
  int32_t visibleHeight;
  int32_t visibleWidth;
  int32_t scrollX;
  int32_t scrollY;
  QELGlobalHandle form;  // the shown form
  int32_t paperWidth;    // tenths of an inch
  int32_t paperHeight;
  int32_t printSerial;
  int32_t writable;
  int32_t databaseId;  // -1 once closed
  RulerState rulers;
  ModeToolbar toolbars[kFormModes];
  RECT modeButtonRect;
  RECT toolPaletteRect;
  uint32_t buttonLists[kFormModes];
  StatusLineRecord statusLine;
  int32_t lastToolIds[kFormModes];
  int32_t reserved;
  RECT pendingRedraw;  // empty when all four are 0
  QELWindowRecord* window;  // rewritten at every push
  QELGlobalHandle undoForm;
  char undoLabel[kUndoLabelMax + 1];
  int32_t showAtomMaps;
  int32_t showReactingCentres;
  int32_t showMarks;
  int32_t embeddedPL;
  int32_t toolbarHeight;
  int32_t pendingAutoListFlags;  // cleared once an automatic list is kept
  // The stored form's bytes as this window last read or wrote them (a
  // fingerprint, 0 none): a save over a form another user saved since asks.
  uint64_t storedFormPrint;
};

// The four toolbars every new form window starts with.
const ModeToolbar* DefaultModeToolbars();
