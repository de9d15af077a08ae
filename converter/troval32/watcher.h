// The foreground watcher: once a second troval32 looks at the window in
// front; when it changed, the clipboard's structure is converted into the
// format the program definitions name for that program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

constexpr uint16_t kQzNoFormat = 0x7FFF;
constexpr UINT kQzWatchTimer = 1010;

void QzSetWatchWindow(HWND main);
void QzSetPaused(bool paused);
bool QzPaused();
void QzWatchTick();
int QzConvertClipboard();
uint16_t QzForegroundFormat();
int QzForegroundTitle(std::string* out);
void QzShowFormat(uint16_t code);
// Tests: the watcher as at start.
void QzResetWatcher();
