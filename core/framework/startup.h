// Start-up, main loop and shut-down of a framework program, and the
// process-wide values they keep.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>
#include <string>

// Results of QELInitialize.
enum : int32_t {
  kQELInitOk = 0,
  kQELInitClassFailed = 2,
  kQELInitNoAppName = 3,
  kQELInitHandedOver = 4,
};

// Values kept from start-up to shut-down.
struct QELStartupState {
  char app_name[20];
  HINSTANCE instance;
  int embedded;
  int embedded_child_made;  // the first child of an embedded start exists
  int dde_start;
  HWND splash;
  HACCEL accelerators;
  HMENU frame_menu;
  HICON icon;
  int fp_handler_installed;
};
QELStartupState& qelStartup();

int32_t QELInitialize(HINSTANCE instance, HINSTANCE previous, char* command_line, int show);
int QELPassToRunningInstance(const char* command_line);
int32_t QELMainLoop();
// One message of the program's loop: the MDI keys, the frame's
// accelerators (not for the editing keys a focused text field takes),
// modeless dialogs, then translation and dispatch.
void QELLoopMessage(MSG* msg);
void QELSendStartMessage();
void QELSetMenuMessageProc(QELEventProc callback);
int32_t QELShutdown(int32_t exit_code, int32_t result);
void QELShowSplash();
void QELCloseSplash();
INT_PTR CALLBACK QELSplashProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
const char* QELGetAppName();
HINSTANCE QELGetInstance();
void QELSetInstance(HINSTANCE instance);
int QELGetMaximizedSetting(const char* key);
void QELWriteSizeSettings();
int32_t QELInitializeLibrary(HINSTANCE instance, const char* automation_text);
void QELShutdownLibrary();

// Registers the framework's window classes; 0 when one failed.
int qelRegisterFrameworkClasses(HINSTANCE instance, const char* frame_class);

// The name of the hand-over file in the temporary directory.
constexpr const char* kQELHandOverFile = "dbdbdbdb.";
// Writes text and its NUL into the hand-over file: created afresh, 0600,
// never through a link; false when it cannot be made.
bool qelWriteHandOverFile(const char* text);
// Where the hand-over file lies.
std::string qelHandOverPath();

// The floating-point exception handler.
int qelInstallFPHandler();
