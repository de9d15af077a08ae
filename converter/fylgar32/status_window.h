// The two status lines of fylgar32's main window.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

void FyPaintStatusLines(HWND main, HDC dc, const std::vector<std::pair<int, std::string>>& lines);
