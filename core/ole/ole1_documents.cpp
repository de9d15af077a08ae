/*
 * Holds the document callback and the window being updated from a server, and passes events on;
 * without a callback, events get 0 and the program counts as a client only.
 */
#include "core/ole/ole1_documents.h"

namespace {
Ole1DocCallback g_callback = nullptr;
QELWindowRecord* g_updateWindow = nullptr;
}  // namespace

int CallOle1DocCallback(int32_t event, Ole1DocRequest* request) {
  return g_callback != nullptr ? g_callback(event, request) : 0;
}
void SetOle1DocCallback(Ole1DocCallback callback) { g_callback = callback; }
int IsOle1ClientOnly() { return g_callback == nullptr; }

QELWindowRecord* Ole1ClientUpdateWindow() { return g_updateWindow; }
void SetOle1ClientUpdateWindow(QELWindowRecord* window) { g_updateWindow = window; }
