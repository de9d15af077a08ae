// Headless message box: no one to ask, so the default button answers.
#include "pl/core/pl_message_box.h"

#include <cstdio>

namespace pl {
namespace {
std::vector<PLMessageBoxRecord>& Log() {
  static std::vector<PLMessageBoxRecord> log;
  return log;
}

int DefaultButton(unsigned style) {
  static const int kButtons[6][3] = {{1, 1, 1}, {1, 2, 2}, {3, 4, 5},
                                     {6, 7, 2}, {6, 7, 7}, {4, 2, 2}};
  unsigned kind = style & 0xF;
  if (kind > 5) kind = 0;
  unsigned which = (style >> 8) & 0xF;
  if (which > 2) which = 0;
  return kButtons[kind][which];
}
}  // namespace

int PLMessageBox(const char* text, const char* title, unsigned style) {
  PLMessageBoxRecord r{title ? title : "", text ? text : "", style};
  fprintf(stderr, "%s: %s\n", r.title.c_str(), r.text.c_str());
  Log().push_back(r);
  if (Log().size() > 100) Log().erase(Log().begin());
  return DefaultButton(style);
}

const std::vector<PLMessageBoxRecord>& PLMessageBoxLog() { return Log(); }
void PLClearMessageBoxLog() { Log().clear(); }

}  // namespace pl
