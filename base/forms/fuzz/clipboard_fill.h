// Fills the clipboard from fuzz input: the first byte chooses the format
// (0 text, 1 packed sketch "QELSK", 2 connection table "QELCT", 3 metafile
// bytes read back through the checked metafile reader), the rest is the
// data. Shared by the paste fuzz target and its regression test.
#pragma once

#include "core/clipboard/custom_data.h"
#include "core/clipboard/data_formats.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/clipboard.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void FillClipboardFromFuzzInput(const uint8_t* data, size_t size) {
  QELEmptyClipboard();
  if (size == 0) return;
  uint8_t kind = data[0] % 4;
  std::vector<uint8_t> rest(data + 1, data + size);
  rest.push_back(0);  // a text format ends with its NUL
  int32_t length = static_cast<int32_t>(rest.size());
  switch (kind) {
    case 0:
      QELPutCustomDataToClipboard(rest.data(), length, CF_TEXT);
      break;
    case 1:
      QELPutCustomDataToClipboard(rest.data(), length - 1, QELGetDataFormat(kQELDataFormatSketch));
      break;
    case 2:
      QELPutCustomDataToClipboard(rest.data(), length, QELGetDataFormat(kQELDataFormatCtab));
      break;
    default: {
      QELGlobalHandle picture = QELBufToMetafile(rest.data(), length - 1);
      if (picture) {
        QELCopyMetafileToClipboard(picture, kQELDataFormatSketch, 0);
        QELDeleteMetafile(picture);
      }
      break;
    }
  }
}
