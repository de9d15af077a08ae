// Drawing settings for tests, handed to the sketch code through the
// provider the drawing program installs, as the program's would be.
#pragma once

#include "sketch/seams/shell_seam.h"

inline SkDrawSettings& FakeDrawSettingsRecord() {
  static SkDrawSettings record{};
  return record;
}

// The settings the sketch code reads from now on (changes it stores go
// into them too); null gives back the built-in ones.
inline void SetFakeDrawSettings(const SkDrawSettings* settings) {
  if (settings == nullptr) {
    SetDrawSettingsProvider(nullptr);
    return;
  }
  FakeDrawSettingsRecord() = *settings;
  SetDrawSettingsProvider([](SkDrawSettings* out) { *out = FakeDrawSettingsRecord(); },
                          [](const SkDrawSettings& in) { FakeDrawSettingsRecord() = in; });
}
