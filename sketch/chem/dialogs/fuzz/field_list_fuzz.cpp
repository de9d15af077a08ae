// Fuzz target of the field list the database program sends over the
// transfer link: the input is parsed into field entries, and handed over
// as the list text and built as the shell does.
#include "core/memory/global_handle.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static FieldTableEntry entries[kFieldListMaxFields];
  int32_t n = ParseFieldListText(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), entries,
                                 kFieldListMaxFields);
  for (int32_t i = 0; i < n; ++i)
    if (std::strlen(entries[i].name) > kFieldTextMax) __builtin_trap();
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(size ? size : 1));
  if (!h) return 0;
  if (size) std::memcpy(QELGlobalLock(h), data, size);
  QELGlobalUnlock(h);
  SetFieldListText(h);
  BuildFieldListFromText();
  return 0;
}
