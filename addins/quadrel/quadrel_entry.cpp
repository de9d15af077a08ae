// The add-in's exported entry: every intrinsic of 13000 to 13018 arrives
// here with the host's call record and callback.
#include "addins/quadrel/quadrel_app.h"

extern "C" __attribute__((visibility("default"))) void XILDispatcherProc(uint16_t index,
                                                                        XILArgs* args,
                                                                        XILCallbackProc callback) {
  quadrel::TheApp().Dispatch(index, args, callback);
}
