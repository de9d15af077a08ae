/*
 * Builds the data of a text record in two steps: the head with its font entries first, then the
 * character pairs one at a time. The caller must append as many pairs as it announced, because the
 * length and character count are already fixed in the head. The style bits become flags that the
 * reader's Text turns back.
 */
#include "converter/formats/sketch_text_record.h"

#include <cstdio>

#include "converter/formats/sketch_records.h"
#include "platform/byte_order.h"

namespace fyfmt {

std::vector<uint8_t> SketchTextRecordHead(int chars, const std::vector<int>& run_styles,
                                          int size_tenths) {
  int n = static_cast<int>(run_styles.size());
  // Two characters in one run make 28 + 35 + 4 = 67, of which the length field gets 65.
  int t = 28 + 35 * n + 2 * chars;
  std::vector<uint8_t> d(28, 0);
  voka::PutLE16(d.data(), static_cast<uint16_t>(t - 2));
  voka::PutLE16(d.data() + 14, static_cast<uint16_t>(chars));
  voka::PutLE16(d.data() + 18, static_cast<uint16_t>(n));
  voka::PutLE32(d.data() + 22, 0xC000);
  voka::PutLE16(d.data() + 26, 17);
  for (int k = 0; k < n; ++k) {
    uint8_t e[35] = {0};
    std::snprintf(reinterpret_cast<char*>(e), 32, "%s", SketchFontName(run_styles[k]));
    int st = run_styles[k], flags = 0;
    if (st & 0x10) flags |= 1;
    if (st & 0x20) flags |= 2;
    if (st & 0x40) flags |= 4;
    if (st & 0x80) flags |= 0x10;
    if (st & 0x08) flags |= 0x08;
    e[32] = static_cast<uint8_t>(flags);
    voka::PutLE16(e + 33, static_cast<uint16_t>(size_tenths));
    d.insert(d.end(), e, e + 35);
  }
  return d;
}

void AppendSketchTextChar(std::vector<uint8_t>* data, int ch, int run) {
  if (ch == 13) {
    data->push_back(10);
    data->push_back(static_cast<uint8_t>(run | 0x80));
  } else {
    data->push_back(static_cast<uint8_t>(ch));
    data->push_back(static_cast<uint8_t>(run));
  }
}

}  // namespace fyfmt
