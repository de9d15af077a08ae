// A framework program for tests: its own settings root, a driven clock,
// the application name as the program's string 1, and helpers to pump
// messages and record the events a callback receives.
#pragma once

#include "core/files/tests/temp_home.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Registers the program's string 1 while it lives.
class AppNameResource {
 public:
  explicit AppNameResource(const char* name) {
    // String block 1 holds ids 0 to 15: sixteen counted UTF-16 strings.
    for (int id = 0; id < 16; ++id) {
      std::string text = id == 1 ? name : "";
      Put16(static_cast<uint16_t>(text.size()));
      for (unsigned char c : text) Put16(c);
    }
    entry_ = VokaResourceEntry{nullptr, 6, nullptr, 1, bytes_.data(),
                               static_cast<uint32_t>(bytes_.size())};
    VokaRegisterResources("", &entry_, 1);
  }
  ~AppNameResource() { VokaUnregisterResources(&entry_); }
  AppNameResource(const AppNameResource&) = delete;
  AppNameResource& operator=(const AppNameResource&) = delete;

 private:
  void Put16(uint16_t v) {
    bytes_.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes_.push_back(static_cast<unsigned char>(v >> 8));
  }
  std::vector<unsigned char> bytes_;
  VokaResourceEntry entry_{};
};

struct RecordedEvent {
  QELWindowRecord* record;
  uint32_t message;
  WPARAM wparam;
  LPARAM lparam;
};

// Events seen by the recording callbacks, in order.
std::vector<RecordedEvent>& RecordedEvents();
// Records every event and gives it the default processing.
int32_t RecordingCallback(QELEvent* event);
// Records; agrees to QELM_CLOSE by destroying its window.
int32_t AgreeingCallback(QELEvent* event);
// Records; refuses QELM_CLOSE.
int32_t RefusingCallback(QELEvent* event);
// How many recorded events have that message (for the record, or any).
int CountEvents(uint32_t message, const QELWindowRecord* record = nullptr);
// Dispatches what the queue holds now, without waiting (up to the first
// timer message).
void PumpMessages();

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program with that name and show command; the QELInitialize
  // result.
  int32_t Start(const char* app_name = "VOKA/Draw", const char* command_line = "",
                int show = SW_SHOWNORMAL);
  QELWindowRecord* NewChild(QELEventProc callback = RecordingCallback, const char* title = nullptr);

  TempHome home_;
  std::unique_ptr<AppNameResource> name_;
  std::string command_line_;
};
