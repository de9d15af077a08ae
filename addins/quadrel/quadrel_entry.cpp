// The add-in's exported entry: every intrinsic of 13000 to 13018 arrives
// here with the host's call record and callback.
#include "addins/quadrel/quadrel_app.h"

extern "C" __attribute__((visibility("default"))) void XILDispatcherProc(uint16_t index,
                                                                        XILArgs* args,
                                                                        XILCallbackProc callback) {
  quadrel::TheApp().Dispatch(index, args, callback);
}

// The library's entry point: the application starts when the library is
// loaded and shuts down when it is unloaded (reasons 1 and 0).
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HMODULE module, DWORD reason, void*) {
  if (reason == 1) quadrel::TheApp().ModuleLoaded(module);
  if (reason == 0) quadrel::TheApp().ModuleUnloaded();
  return TRUE;
}
