// The window table: one record for each window the framework manages (the
// frame in entry 0, MDI children, popups and dialogs in entries 1 to 9),
// the event that the window procedures hand to a window's callback, and the
// framework state that the window procedures share.
#pragma once

#include "core/framework/framework_messages.h"
#include "platform/platform.h"

#include <cstdint>

struct QELWindowRecord;

// What a window procedure hands to a window's event callback.
struct QELEvent {
  QELWindowRecord* record;
  uint32_t message;
  WPARAM wparam;
  LPARAM lparam;
};

typedef int32_t (*QELEventProc)(QELEvent* event);

// Record flags.
enum : uint32_t {
  kQELVScroll = 0x1,
  kQELHScroll = 0x2,
  kQELPlainWindow = 0x4,
  kQELSizingBorder = 0x8,
  kQELAlignedPopup = 0x10,
  kQELMDIChild = 0x20,
  kQELVirtualCoordsSet = 0x100,
  kQELVirtualOn = 0x200,
  kQELModelessDialog = 0x400,
  kQELModalDialog = 0x8000,
};

constexpr int kQELWindowTableSize = 10;

struct QELWindowRecord {
  HWND window;       // 0: a free entry
  HDC current_dc;    // DC in use while the window is a drawing target
  HDC release_dc;    // DC the target obtained itself and releases
  HDC paint_dc;      // DC from BeginPaint until a push takes it over
  PAINTSTRUCT paint;
  int32_t index;
  uint32_t flags;
  QELEventProc callback;
  RECT local_rect;    // device units: where the virtual rectangle maps
  RECT virtual_rect;  // virtual units
  int32_t origin_x;
  int32_t origin_y;
  uint32_t button_list;
  uint32_t tab_pages;
  int32_t page_orientation;
  int32_t paper_size;
  int32_t template_id;
  HINSTANCE resource_module;
  HWND tooltip;
  uint32_t ole_document;
};

// The head of a record: the fields up to the event callback, which a
// drawing target saves and restores.
struct QELRecordHead {
  HWND window;
  HDC current_dc;
  HDC release_dc;
  HDC paint_dc;
  PAINTSTRUCT paint;
  int32_t index;
  uint32_t flags;
};

// Button tracking of a press on a button of a window's button list.
struct QELButtonTracking {
  int tracking;
  uint32_t button_list;
  int32_t hit_index;
  int32_t hit_id;
  int32_t hit_kind;
  RECT rect;
  int pressed_shown;
};

// State shared by the window procedures; one per process.
struct QELFrameworkState {
  HWND frame;
  HWND mdi_client;
  HWND active_child;
  HWND destroying_child;
  QELWindowRecord* creating;
  int32_t dialog_setup_index;
  int32_t modal_depth;
  int32_t open_children;
  uint32_t next_child_maximize;  // WS_MAXIMIZE or 0
  HCURSOR current_cursor;
  int esc_flag;
  int mouse_down;
  int pending_up;
  POINT pending_up_point;
  DWORD last_click_tick;
  QELButtonTracking window_tracking;
  QELButtonTracking dialog_tracking;
  int terminate_server_asked;  // the About box's Terminate Server was chosen
};

QELFrameworkState& qelFramework();
QELWindowRecord* qelWindowTable();

// The index of the entry whose window is hwnd (0 finds the first free
// entry), -1 when none.
int32_t QELFindWindowRecord(HWND hwnd);
// Entries 0 to 9; null otherwise.
QELWindowRecord* QELGetWindowRecord(int32_t index);
QELWindowRecord* QELMasterWindow();
void QELClearWindowRecord(QELWindowRecord* record);
// The record of a window handle, null when it is not in the table (or 0).
QELWindowRecord* qelRecordOfWindow(HWND hwnd);
// The first free entry above 0, null when all are used.
QELWindowRecord* qelFreeEntry();

// Sends the event to the record's callback (the default processing when it
// has none); the callback's result.
int32_t qelCallEvent(QELWindowRecord* record, uint32_t message, WPARAM wparam, LPARAM lparam);

// Forgets every entry and the shared state (shut-down and tests).
void qelResetWindowTable();
