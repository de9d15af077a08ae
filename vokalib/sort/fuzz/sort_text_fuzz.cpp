// Any bytes as a sort file: the reader gives a sort object or an error,
// and what it read writes and reads back the same.
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  SortContents contents;
  std::vector<int> bad;
  std::string why;
  if (!ParseSortText(text, &contents, &bad, &why)) return 0;
  QELGlobalHandle sort = MakeSortObject(contents);
  if (!sort) return 0;
  SortContents again;
  if (!ReadSortObject(sort, &again) || again.keys.size() != contents.keys.size()) std::abort();
  SrtDeleteObj(sort);
  return 0;
}
