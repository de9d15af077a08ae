// The drawing program started inside a test: its own settings root and
// document folder, the framework started with a command line, the program's
// start-up and its application-start event; the windows it opened can be
// inspected, and everything is taken down after the test.
#pragma once

#include "core/files/tests/temp_home.h"
#include "core/framework/window_table.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DrawProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program with the command line; InitDrawApp's answer.
  int Start(const std::string& commandLine = "");
  // A copy of a fixture of draw/tests/data in the document folder, under
  // another name when given; its path.
  std::string Fixture(const std::string& name, const std::string& as = "");
  std::string Doc(const std::string& name) const { return docs_ + "/" + name; }
  // Puts the shipped sequence maps and libraries into the program's
  // template folder. Test programs running side by side share that folder:
  // each file is written under a name of its own and then renamed into
  // place, so that a program reading it never meets it half written.
  static void InstallSequenceTemplates();
  // The sketch windows in their PL window id order.
  std::vector<QELWindowRecord*> Windows();
  // The title and item count of a window's sketch.
  std::string TitleOf(QELWindowRecord* window);
  int32_t ItemsOf(QELWindowRecord* window);
  // What the message boxes nobody answered said (standard error).
  std::string Messages();
  // The caption of the program's message boxes.
  static std::string BoxTitle();
  void Pump();
  // Runs a command through the program's dispatch with the window current,
  // as the menu would.
  void Command(QELWindowRecord* window, int32_t id);
  // File > Export's item on the window, the file named in the Export
  // dialog; the warning before an export, when one comes, is answered
  // Continue. Whether it came.
  bool ExportAs(QELWindowRecord* window, int32_t item, const std::string& path);

  TempHome home_;
  std::string docs_;
  std::string command_;
  bool started_ = false;
  std::string said_;
};

// The program started with the test agent on, which answers its dialogs.
class AgentProgramTest : public DrawProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The program started with the test agent on and benzene open in the
// active window; Menu sends a command as the menu bar does.
class BenzeneWindowTest : public DrawProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Menu(int32_t id);
  QELWindowRecord* window_ = nullptr;
};

// Alt, then each text of `letters` typed, as a user walks the menus by
// their keys; returns when the menu loops these keys open have run.
void TypeMenuKeys(const std::vector<const char*>& letters);

// A modeless dialog moved off the drawing, as a user drags it aside to
// click what it covers: owned dialogs stay above the frame, so a click
// where one stands reaches the dialog, not the drawing under it.
void MoveOffTheDrawing(HWND dialog);

// Dark pixels of a window's drawing area as the screen shows it (every
// second pixel of each second row, right of and below the palettes).
int32_t DarkPixelsOf(HWND window);

// Runs f with the window current and its record locked.
template <typename F>
void WithSketchWindow(QELWindowRecord* window, F f) {
  ASSERT_NE(window, nullptr);
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  f(d);
  UnlockSketchWindowData();
  PopSketchWindow();
}

// Calls f(level, item) for every item of the type inside the molecule
// groups of the window's sketch; how many there were.
template <typename F>
int32_t ForEachInMolecules(QELWindowRecord* window, int32_t type, F f) {
  int32_t count = 0;
  WithSketchWindow(window, [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
      Sketch* child = GetObjChildSketch(d->sketch, g);
      for (int32_t i = 0; child != nullptr && i < child->itemCount; ++i) {
        if (child->items[i].type != type || child->items[i].rec == nullptr) continue;
        f(child, i);
        ++count;
      }
    }
  });
  return count;
}

