// The execute commands the drawing program sends to the database
// program's "System" topic: each input is one command text, whole. No
// window is open, so every command that names a topic must find none and
// answer 0; the link table must stay consistent.
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  SendChangeBoxAlias("t", "a", "label", 1);
  BaseDDEExecuteCallback("System", text.c_str());
  for (int32_t i = 0; i < GetLinkCount(); ++i) {
    const TransferLink* link = GetLinkForTest(i);
    if (link == nullptr || (link->type != kLinkHot && link->type != kLinkCold)) __builtin_trap();
  }
  ClearLinksForTest();
  return 0;
}
