// The drawing program with its OLE 1 server registered under a class of
// this test process alone (other test processes serve the program's own
// class at the same time), benzene open in the active window.
#pragma once

#include "core/memory/global_handle.h"
#include "draw/tests/draw_program.h"

#include <string>
#include <vector>

class OleProgramTest : public BenzeneWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The OLE items of a window's sketch, in sketch order.
  std::vector<QELGlobalHandle> OleItems(QELWindowRecord* window);
  std::string class_;
};

// A picture of the window in the folder VOKA_PNG_DIR names, when it names
// one.
void KeepPicture(HWND window, const std::string& name);
