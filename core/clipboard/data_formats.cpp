#include "core/clipboard/data_formats.h"

#include "platform/clipboard.h"
#include "platform/windows.h"

#include <string>

namespace {

struct DataFormat {
  std::string name;
  uint32_t format = 0;
};

struct Table {
  DataFormat entries[kQELDataFormatCapacity];
  int32_t count = 0;
};

HCURSOR g_animation[2] = {0, 0};

Table& T() {
  static Table t;
  return t;
}

int32_t Append(const std::string& name) {
  Table& t = T();
  if (t.count >= kQELDataFormatCapacity) return -1;
  DataFormat& e = t.entries[t.count];
  e.name = name.substr(0, kQELDataFormatNameSize);
  e.format = RegisterClipboardFormatA(e.name.c_str());
  return t.count++;
}

}  // namespace

void QELInitDataFormats() {
  T() = Table{};
  Append("QELSK");
  // A molfile or rxnfile: other programs of the desktop may take it as text.
  VokaClipboardOfferAsText(QELGetDataFormat(Append("QELCT")));
  Append("Rich Text Format");
  // The suite's own pictures of the two are not kept; the system's busy
  // cursors stand for them.
  g_animation[0] = LoadCursorA(0, IDC_WAIT);
  g_animation[1] = LoadCursorA(0, IDC_APPSTARTING);
}

HCURSOR qelAnimationCursor(int which) { return which == 0 || which == 1 ? g_animation[which] : 0; }

uint32_t QELGetDataFormat(int32_t index) {
  if (index < 0) return index == INT32_MIN ? 0 : static_cast<uint32_t>(-index);
  return index < T().count ? T().entries[index].format : 0;
}

int32_t QELRegisterDataFormat(const char* name) {
  if (name == nullptr) return -1;
  std::string cut = std::string(name).substr(0, kQELDataFormatNameSize);
  for (int32_t i = 0; i < T().count; ++i)
    if (T().entries[i].name == cut) return i;
  return Append(cut);
}

const char* qelDataFormatName(int32_t index) {
  return index >= 0 && index < T().count ? T().entries[index].name.c_str() : nullptr;
}
