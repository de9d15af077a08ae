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

// The library's entry point: the application starts when the library is
// loaded and shuts down when it is unloaded (reasons 1 and 0).
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HMODULE module, DWORD reason, void*) {
  if (reason == 1) vokaaim::TheApp().ModuleLoaded(module);
  if (reason == 0) vokaaim::TheApp().ModuleUnloaded();
  return TRUE;
}
