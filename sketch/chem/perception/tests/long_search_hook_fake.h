// A long-search hook for tests, installed through the host interface as a
// host's would be: it answers as told and notes its calls.
#pragma once

#include "sketch/seams/pl_seam.h"

#include <cstdint>

struct FakeLongSearchHook {
  static int32_t& Answer() {
    static int32_t answer = -1;
    return answer;
  }
  static int32_t& Calls() {
    static int32_t calls = 0;
    return calls;
  }
  static int32_t& LastCode() {
    static int32_t code = 0;
    return code;
  }
  static int32_t Hook(int32_t code, int32_t) {
    ++Calls();
    LastCode() = code;
    return Answer();
  }
  // Installed with the drawing program's answer and no calls yet.
  static void Install() {
    Answer() = -1;
    Calls() = 0;
    LastCode() = 0;
    SetLongSearchHook(Hook);
  }
  static void Remove() { SetLongSearchHook(nullptr); }
};
