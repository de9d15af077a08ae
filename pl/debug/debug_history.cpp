// The command history shared by the terminal editor and the window's input
// line: 20 lines of 80 characters, each face with its own recall position.
#include "pl/debug/pl_debug.h"

#include <strings.h>

#include <deque>
#include <string>

namespace pl {
namespace {

// Keeps one process-wide list of entered lines, oldest first, with two independent recall
// positions. Adding a line cuts it to the width, drops the oldest when the list is full and moves
// both positions just past the newest. Recall steps one of them and returns the line it reaches.
constexpr size_t kHistoryLines = 20;
constexpr size_t kHistoryWidth = 80;

struct History {
  std::deque<std::string> lines;
  int position[2] = {0, 0};
};

History& TheHistory() {
  static History h;
  return h;
}

}  // namespace

void PLDebugHistoryAdd(const char* line) {
  History& h = TheHistory();
  std::string text(line != nullptr ? line : "");
  if (text.size() > kHistoryWidth) text.resize(kHistoryWidth);
  bool repeat = !h.lines.empty() && h.lines.size() < kHistoryLines &&
                strncasecmp(h.lines.back().c_str(), text.c_str(), kHistoryWidth) == 0;
  if (!repeat) {
    if (h.lines.size() == kHistoryLines) h.lines.pop_front();
    h.lines.push_back(text);
  }
  h.position[0] = h.position[1] = static_cast<int>(h.lines.size());
}

std::string PLDebugHistoryRecall(int which, int direction) {
  History& h = TheHistory();
  int& pos = h.position[which == 0 ? 0 : 1];
  int count = static_cast<int>(h.lines.size());
  pos += direction < 0 ? -1 : 1;
  if (pos < 0) pos = 0;
  if (pos > count) pos = count;
  // The position just past the newest line stands for an empty input line. With three lines it
  // starts at 3, one step back gives index 2, and a step forward returns to the empty string.
  return pos >= count ? std::string() : h.lines[static_cast<size_t>(pos)];
}

void PLDebugHistoryResetPosition(int which) {
  TheHistory().position[which == 0 ? 0 : 1] = static_cast<int>(TheHistory().lines.size());
}

int PLDebugHistoryCountForTest() { return static_cast<int>(TheHistory().lines.size()); }

void PLDebugHistoryClearForTest() { TheHistory() = History{}; }

}  // namespace pl
