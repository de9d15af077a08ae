/*
 * Stands in for the drawing program while intrinsics are tested: the constructor installs service
 * callbacks that reach the live instance through one global pointer. Opening a sketch creates a
 * real window, puts the sketch's handle in a global memory block and registers the window's
 * record. Destroying the window leads back through the window procedure, which unregisters the
 * record and frees the sketch and its block. Because the pointer is shared, only the latest
 * instance receives calls.
 */
#include "pl/host/tests/fake_shell.h"

#include "core/dialogs/pl_dialog_hooks.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "pl/host/window_intrinsics.h"
#include "sketch/model/sketch.h"
#include "sketch/view/pl_window_table.h"
#include "sketch/view/window_stack.h"

#include <cstring>

namespace {
const char* kClass = "VokaPLTestSketchWindow";
FakeShell* g_shell = nullptr;

int32_t RecordMessage(int32_t stringId, const char*, int32_t) {
  if (g_shell != nullptr) g_shell->messages.push_back(stringId);
  return 1;
}
}  // namespace

// Held by unique_ptr, so the record's address stays the same when windows_ grows; the window table
// and the sketch's ownerWindow rely on that.
struct FakeShell::Window {
  QELWindowRecord record{};
  bool open = false;
};

LRESULT CALLBACK FakeShell::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY && g_shell != nullptr) {
    // Closed entries stay in the list, so the open flag keeps an old window handle from matching
    // again.
    for (auto& w : g_shell->windows_)
      if (w->open && w->record.window == hwnd) g_shell->CloseDocument(w.get());
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

FakeShell::FakeShell() {
  g_shell = this;
  // A window class is registered once per process, so later instances reuse it.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c{};
    c.lpfnWndProc = &FakeShell::Proc;
    c.cbWndExtra = 5 * 4;
    c.lpszClassName = kClass;
    RegisterClassA(&c);
    registered = true;
  }
  pl::PLShellServices services{};
  services.open_sketch_window = [](Sketch* sketch, const char*) { return g_shell->Open(sketch); };
  services.query_close_document = [](int32_t) { return g_shell->closeAnswer; };
  services.open_sketch_file = [](const char* name) {
    g_shell->lastOpenedFile = name;
    return g_shell->Open(nullptr);
  };
  services.put_sketch_on_clipboard = [](Sketch*, int32_t) { ++g_shell->clipboardCopies; };
  services.paste_clipboard_into_sketch = [](Sketch*, int32_t) { ++g_shell->clipboardPastes; };
  pl::PLSetShellServices(&services);
  RecordMessages();
}

void FakeShell::RecordMessages() {
  QELPLDialogHost host{};
  host.message_trigger = RecordMessage;
  QELSetPLDialogHost(&host);
}

FakeShell::~FakeShell() {
  // DestroyWindow sends WM_DESTROY before it returns, and Proc needs g_shell to free the document,
  // so the pointer is cleared last.
  for (auto& w : windows_)
    if (w->open) DestroyWindow(w->record.window);
  pl::PLSetShellServices(nullptr);
  QELSetPLDialogHost(nullptr);
  g_shell = nullptr;
}

QELWindowRecord* FakeShell::Open(Sketch* sketch) {
  if (OpenCount() >= pl::kMaxSketchWindows) {
    // The sketch is taken over even when the window is refused, so the caller must not use it
    // afterwards.
    if (sketch != nullptr) DisposeSketch(sketch);
    return nullptr;
  }
  if (sketch == nullptr) sketch = NewSketch(100);
  auto w = std::make_unique<Window>();
  w->record.window =
      CreateWindowExA(0, kClass, "sketch", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
  RECT client{0, 0, 799, 599};
  w->record.local_rect = client;
  w->record.virtual_rect = client;
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(SketchWindowData)));
  auto* d = static_cast<SketchWindowData*>(QELGlobalLock(h));
  d->toolId = 1012;
  d->zoomIndex = 4;
  d->toolTemplateNumber = -1;
  d->clientRect = client;
  d->drawRect = client;
  d->pageVirtualRect = RECT{0, 0, 6119, 7919};
  // These fields are set while the sketch is still locked; after UnlockSketch the window data
  // keeps just the handle.
  sketch->ownerWindow = &w->record;
  sketch->parentSlot = nullptr;
  d->sketchHandle = UnlockSketch(sketch);
  QELGlobalUnlock(h);
  QELSetWindowData(&w->record, static_cast<int32_t>(h), kSketchWindowSlotData);
  QELSetWindowData(&w->record, 0, kSketchWindowSlotLocks);
  w->open = true;
  RegisterPLWindow(&w->record);
  windows_.push_back(std::move(w));
  return &windows_.back()->record;
}

int FakeShell::OpenCount() const {
  int n = 0;
  for (auto& w : windows_) n += w->open ? 1 : 0;
  return n;
}

Sketch* FakeShell::LockSketchOf(QELWindowRecord* window) {
  // LockSketchWindowData takes no window and works on the pushed one, so each call needs its
  // UnlockSketchOf, in reverse order when nested.
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  return d != nullptr ? d->sketch : nullptr;
}

void FakeShell::UnlockSketchOf(QELWindowRecord*) {
  UnlockSketchWindowData();
  PopSketchWindow();
}

void FakeShell::CloseDocument(Window* w) {
  UnregisterPLWindow(&w->record);
  PushSketchWindow(&w->record);
  SketchWindowData* d = LockSketchWindowData();
  if (d != nullptr && d->sketch != nullptr) {
    Sketch* s = d->sketch;
    // Cleared before disposal so the data no longer names the sketch when it is unlocked and
    // freed.
    d->sketch = nullptr;
    d->sketchHandle = 0;
    DisposeSketch(s);
  }
  if (d != nullptr) UnlockSketchWindowData();
  FreeSketchWindowData();
  PopSketchWindow();
  w->open = false;
}
