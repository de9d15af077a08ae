// A drawing-program shell for the intrinsic tests: sketch windows made as
// the shell makes them (a platform window with the three data slots and a
// document record holding the sketch, entered in the PL window table), the
// shell's table installed for the PL host, and the message boxes the
// intrinsics show recorded instead of shown.
#pragma once

#include "pl/host/pl_shell_services.h"
#include "platform/platform.h"
#include "sketch/view/sketch_window_data.h"

#include <memory>
#include <string>
#include <vector>

class FakeShell {
 public:
  FakeShell();
  ~FakeShell();
  // Message boxes are recorded by string id instead of shown; installing
  // the host's dialog hooks replaces this, so fixtures call it again after.
  void RecordMessages();
  FakeShell(const FakeShell&) = delete;
  FakeShell& operator=(const FakeShell&) = delete;

  // A window for the sketch (which it takes over; null: a new empty one);
  // null once six windows are open.
  QELWindowRecord* Open(Sketch* sketch);
  int OpenCount() const;
  // The window's sketch, unlocked to its handle.
  Sketch* LockSketchOf(QELWindowRecord* window);
  void UnlockSketchOf(QELWindowRecord* window);

  // The answer of the close questions.
  int closeAnswer = 1;
  // String ids of the message boxes offered since construction.
  std::vector<int32_t> messages;
  std::string lastOpenedFile;
  int clipboardCopies = 0;
  int clipboardPastes = 0;

 private:
  struct Window;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // Frees the window's document and empties its PL slot, as closing the
  // document does.
  void CloseDocument(Window* w);
  std::vector<std::unique_ptr<Window>> windows_;
};
