// The metafile DC's recorder and the records of metafile handles, shared
// by the metafile files and the hooks the drawing calls use.
#pragma once

#include "dc_internal.h"
#include "platform/metafile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace voka {

// A metafile: its header and records as stored (little-endian words).
struct MetaFileObject {
  std::vector<uint8_t> bytes;
};

struct MetaDc : DcRecord {
  std::string file;              // written by CloseMetaFile when not empty
  std::vector<uint8_t> records;  // after the header
  std::vector<HGDIOBJ> slots;    // object table: 0 = free
  uint32_t max_record = 0;       // words
  bool failed = false;           // out of room: CloseMetaFile fails
  ~MetaDc() override;
};

MetaDc* MetaGet(HDC hdc);

// Largest metafile the layer records or reads.
constexpr size_t kMaxMetaBytes = size_t(256) << 20;

// Appends a record with 16-bit parameters in stored order.
void MetaEmit(MetaDc* m, uint16_t function, const std::vector<uint16_t>& params);

// Text on a metafile DC.
bool MetaRecordText(DcRecord* dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                    const INT* dx);

// Metafile DCs alive (their object tables follow deleted objects).
void MetaTrack(MetaDc* m, bool live);
// Installs the comment escape of metafile DCs.
void MetaEnsureEscapeHook();

// Walks the records of a whole metafile's bytes; false when a record runs
// past the data or the header is not a metafile's. fn(function, params,
// words) is called per record before META_EOF.
template <typename Fn>
bool MetaWalk(const uint8_t* data, size_t size, Fn fn);

bool MetaValid(const uint8_t* data, size_t size);

HMETAFILE MetaIssue(std::vector<uint8_t> bytes);
MetaFileObject* MetaFileGet(HMETAFILE h);

}  // namespace voka

#include "platform/byte_order.h"

namespace voka {

template <typename Fn>
bool MetaWalk(const uint8_t* data, size_t size, Fn fn) {
  if (data == nullptr || size < 18) return false;
  uint16_t type = GetLE16(data), header = GetLE16(data + 2);
  if ((type != 1 && type != 2) || header != 9) return false;
  size_t at = 18;
  while (at + 6 <= size) {
    uint32_t words = GetLE32(data + at);
    uint16_t function = GetLE16(data + at + 4);
    if (words < 3 || words > (size - at) / 2) return false;
    if (function == META_EOF) return true;
    fn(function, data + at + 6, size_t(words) - 3);
    at += size_t(words) * 2;
  }
  return at == size;
}

}  // namespace voka
