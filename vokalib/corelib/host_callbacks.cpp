/*
 * Keeps one function pointer for each kind of callback in a single static record. The setters
 * replace a pointer and answer 1 even for null, which clears it; the Call functions forward to the
 * pointer or fall back to a fixed result. Setting the OLE callback also starts or stops the
 * listening for object changes, so the two stay in step.
 */
#include "vokalib/corelib/host_callbacks.h"

#include "vokalib/corelib/sketch_ole.h"

namespace {

struct Callbacks {
  WndoSettingsProc settings = nullptr;
  CheckTextQueryProc textQuery = nullptr;
  CheckHighlightProc highlight = nullptr;
  OleObjectProc ole = nullptr;
};

Callbacks& C() {
  static Callbacks callbacks;
  return callbacks;
}

}  // namespace

int32_t SetWndoSettingsCallback(WndoSettingsProc callback) {
  C().settings = callback;
  return 1;
}

int32_t SetCheckTextQueryTriggerCallback(CheckTextQueryProc callback) {
  C().textQuery = callback;
  return 1;
}

int32_t SetCheckHighlightTriggerCallback(CheckHighlightProc callback) {
  C().highlight = callback;
  return 1;
}

int32_t BaseSetOleCallback(OleObjectProc callback) {
  C().ole = callback;
  // The program's boxes hold OLE objects from now on: the client's change
  // reports come here.
  ListenToOleChanges(callback != nullptr ? 1 : 0);
  return 1;
}

void CallWndoSettings() {
  if (C().settings != nullptr) C().settings();
}

int32_t CallCheckTextQuery(char** text) {
  return C().textQuery != nullptr ? C().textQuery(text) : 1;
}

// Without a callback the answer is 0, unlike the text query's 1.
int32_t CallCheckHighlight(Sketch* sketch) {
  return C().highlight != nullptr ? C().highlight(sketch) : 0;
}

int32_t CallOleObjectCallback(int32_t event, int32_t value) {
  return C().ole != nullptr ? C().ole(event, value) : 0;
}
