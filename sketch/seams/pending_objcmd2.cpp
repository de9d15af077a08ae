// Stand-ins of pending_objcmd2.h.
#include "sketch/seams/pending_objcmd2.h"

#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"

#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

// These four bodies are empty: callers get no result or error back, and the sketch and factor
// arguments are ignored.
void RunSettingsDialog() {}
void ReadCustomSettingsCommand() {}
void ApplyCurrentSettingsToSketch(Sketch*) {}
void AskScaleSettingsToMatch(double) {}
