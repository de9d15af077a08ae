// The library's exports: every intrinsic of 12000 to 12174 arrives at
// XILDispatcherProc with the host's call record and callback;
// EnumWindowsCallback is the window walk of the close-by-title intrinsic.
#include "addins/vokaaim/close_windows.h"
#include "addins/vokaaim/vokaaim_app.h"

extern "C" __attribute__((visibility("default"))) void XILDispatcherProc(uint16_t index, XILArgs* args,
                                                                        XILCallbackProc callback) {
  vokaaim::TheApp().Dispatch(index, args, callback);
}

extern "C" __attribute__((visibility("default"))) BOOL CALLBACK EnumWindowsCallback(HWND window, LPARAM data) {
  return vokaaim::CloseWindowIfTitled(window, data);
}
