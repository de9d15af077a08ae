/*
 * Turns image files into the bytes and fields that resources need. ReadBitmapFile and ReadIconFile
 * load the file through ReadWholeFile, then check sizes and offsets against the bytes read before
 * copying, because the little-endian getters do no bounds checks themselves. Damage they detect
 * ends in a CompileError at the position the caller passed in.
 */
#include "devtools/rescomp/image_files.h"

#include <fstream>
#include <iterator>

namespace rescomp {
namespace {

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(Get16(b, at)) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path, const SourcePos& pos) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CompileError(pos, "cannot open \"" + path + "\"");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw CompileError(pos, "cannot read \"" + path + "\"");
  if (bytes.size() > 0x7FFFFFFF) throw CompileError(pos, "\"" + path + "\" is too large");
  return bytes;
}

std::vector<uint8_t> ReadBitmapFile(const std::string& path, const SourcePos& pos) {
  std::vector<uint8_t> b = ReadWholeFile(path, pos);
  if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M')
    throw CompileError(pos, "\"" + path + "\" is not a .bmp file");
  uint32_t bits_offset = Get32(b, 10);
  uint32_t header_size = Get32(b, 14);
  // With 40 bytes or more of header inside the file, the fixed fields read below, up to offset 49,
  // are in range.
  if ((header_size != 12 && header_size < 40) || header_size > b.size() - 14)
    throw CompileError(pos, "\"" + path + "\" has a damaged bitmap header");
  // Where the colour table ends: the bits follow it directly in a DIB, but
  // a file may leave a gap before them (its bits offset says where).
  uint64_t table_end = 14 + header_size;
  uint16_t bit_count = header_size == 12 ? Get16(b, 24) : Get16(b, 28);
  if (header_size == 12) {
    // Core headers have 3-byte colours: at 8 bits the table is 768 bytes and ends at 14 + 12 + 768
    // = 794.
    if (bit_count <= 8) table_end += 3ull << bit_count;
  } else {
    uint32_t compression = Get32(b, 30);
    uint32_t used = Get32(b, 46);
    if (header_size == 40 && (compression == 3 || compression == 6)) table_end += 12;  // masks
    if (used != 0) {
      table_end += 4ull * used;
    } else if (bit_count <= 8) {
      // No count given means a full table of 4-byte colours: 1024 bytes at 8 bits, ending at 1078
      // after a 40-byte header.
      table_end += 4ull << bit_count;
    }
  }
  // Both comparisons together also put table_end within the file, which the copy below relies on.
  if (bits_offset < table_end || bits_offset > b.size())
    throw CompileError(pos, "\"" + path + "\" has a damaged bitmap header");
  std::vector<uint8_t> dib(b.begin() + 14, b.begin() + static_cast<ptrdiff_t>(table_end));
  dib.insert(dib.end(), b.begin() + bits_offset, b.end());
  return dib;
}

std::vector<IconImage> ReadIconFile(const std::string& path, bool cursor, const SourcePos& pos) {
  std::vector<uint8_t> b = ReadWholeFile(path, pos);
  const char* what = cursor ? ".cur" : ".ico";
  if (b.size() < 6 || Get16(b, 0) != 0 || Get16(b, 2) != (cursor ? 2 : 1))
    throw CompileError(pos, "\"" + path + "\" is not a " + what + " file");
  uint16_t count = Get16(b, 4);
  if (count == 0) throw CompileError(pos, "\"" + path + "\" holds no images");
  if (6 + 16u * count > b.size())
    throw CompileError(pos, "\"" + path + "\" has a damaged directory");
  std::vector<IconImage> images;
  for (uint16_t i = 0; i < count; ++i) {
    size_t e = 6 + 16u * i;
    IconImage img;
    img.width = b[e];
    img.height = b[e + 1];
    img.colors = b[e + 2];
    uint16_t w1 = Get16(b, e + 4);
    uint16_t w2 = Get16(b, e + 6);
    uint32_t size = Get32(b, e + 8);
    uint32_t offset = Get32(b, e + 12);
    // offset is tested first so that the subtraction cannot wrap below zero.
    if (size == 0 || offset > b.size() || size > b.size() - offset)
      throw CompileError(
          pos, "\"" + path + "\" image " + std::to_string(i + 1) + " lies outside the file");
    img.data.assign(b.begin() + offset, b.begin() + offset + size);
    bool dib = size >= 40 && Get32(img.data, 0) == 40;
    // A cursor entry holds the hot spot where an icon entry has planes and bit count, so a cursor
    // takes those two from its DIB header, or 1 when the data has no such header.
    if (cursor) {
      img.hot_x = w1;
      img.hot_y = w2;
      img.planes = dib ? Get16(img.data, 12) : 1;
      img.bit_count = dib ? Get16(img.data, 14) : 1;
    } else {
      // An icon entry's own values win; zeros are filled from the DIB header if there is one.
      img.planes = w1 != 0 || !dib ? w1 : Get16(img.data, 12);
      img.bit_count = w2 != 0 || !dib ? w2 : Get16(img.data, 14);
    }
    images.push_back(std::move(img));
  }
  return images;
}

}  // namespace rescomp
