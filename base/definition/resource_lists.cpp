/*
 * Copies an RCDATA text into a string of its own, so nothing stays locked or loaded; a failed lock
 * still frees the resource and gives an empty text.
 */
#include "base/definition/resource_lists.h"

#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "platform/resources.h"

#include <cstring>

std::string ResourceListText(int32_t id) {
  uint32_t size = 0;
  HGLOBAL data = QELExternalLoadExternalData2(RT_RCDATA, id, QELGetResourceModule(), &size);
  if (!data) return "";
  std::string text;
  if (const char* bytes = static_cast<const char*>(QELLockResource(data))) {
    text.assign(bytes, strnlen(bytes, size));
    QELUnlockResource(data);
  }
  QELFreeResource(data);
  return text;
}
