// What the PL intrinsics need of the drawing program's shell, which lies
// above the PL host: the shell hands its functions in through one table at
// start-up (PLSetShellServices). An entry left null answers "failed": no
// window, not closed, not read, nothing copied or pasted.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct QELWindowRecord;

namespace pl {

struct PLShellServices {
  // A new sketch window for the sketch (a new empty one when null), with
  // the title (none: untitled); the window or null.
  QELWindowRecord* (*open_sketch_window)(Sketch* sketch, const char* title);
  // The close questions of the current sketch window's document; non-zero
  // when the window may be closed.
  int (*query_close_document)(int32_t mode);
  // A sketch file opened in a new window as File Open does; the window or
  // null.
  QELWindowRecord* (*open_sketch_file)(const char* fileName);
  // Resets the drawing settings to their defaults and reads a settings
  // file in its text form; non-zero when the file could be opened.
  int (*read_draw_settings_file)(const char* fileName, int32_t directoryCode);
  // The Edit menu's copy and paste of a sketch.
  void (*put_sketch_on_clipboard)(Sketch* sketch, int32_t mode);
  void (*paste_clipboard_into_sketch)(Sketch* sketch, int32_t mode);
  void (*render_pending_clipboard)();
  // The enabled states of the Edit and File menus for the current window.
  void (*update_edit_menu)();
  void (*update_file_menu)();
};

// Installs the table (copied); null removes it.
void PLSetShellServices(const PLShellServices* services);
const PLShellServices* PLGetShellServices();

QELWindowRecord* PLOpenSketchWindow(Sketch* sketch, const char* title);
int PLQueryCloseDocument(int32_t mode);
QELWindowRecord* PLOpenSketchFile(const char* fileName);
int PLReadDrawSettingsFile(const char* fileName, int32_t directoryCode);
void PLPutSketchOnClipboard(Sketch* sketch, int32_t mode);
void PLPasteClipboardIntoSketch(Sketch* sketch, int32_t mode);
void PLRenderPendingClipboard();
void PLUpdateEditMenu();
void PLUpdateFileMenu();

}  // namespace pl
