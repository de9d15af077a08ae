// The resources one script defines, in their stored binary forms.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devtools/rescomp/diagnostics.h"

namespace rescomp {

// Resource type numbers of the classic layout.
enum : uint16_t {
  kRtCursor = 1,
  kRtBitmap = 2,
  kRtIcon = 3,
  kRtMenu = 4,
  kRtDialog = 5,
  kRtString = 6,
  kRtAccelerator = 9,
  kRtRcdata = 10,
  kRtGroupCursor = 12,
  kRtGroupIcon = 14,
};

// A type or a name: a 16-bit number or a text.
struct ResId {
  bool is_number = true;
  uint16_t number = 0;
  std::string text;  // code page 1252

  static ResId Number(uint16_t n) { return ResId{true, n, {}}; }
  static ResId Text(const std::string& t) { return ResId{false, 0, t}; }
  bool SameAs(const ResId& other) const;
  std::string Describe() const;
};

struct Resource {
  ResId type;
  ResId name;
  std::vector<uint8_t> data;
  SourcePos pos;
};

class ResourceSet {
 public:
  // Icon and cursor images are numbered from image_base up, so that the
  // scripts linked into one program can be given ranges that do not meet.
  explicit ResourceSet(uint16_t image_base = 1) : image_base_(image_base ? image_base : 1) {}

  // Adds a resource; throws when one of that type and name exists.
  void Add(Resource r);
  // Adds a string-table string; throws when the id is taken.
  void AddString(uint16_t id, const std::string& cp1252, const SourcePos& pos);
  // The next free ordinal for the images of icon and cursor groups.
  uint16_t NextImageId(uint16_t type);
  // Every resource, the string-table blocks last, in a stable order.
  std::vector<Resource> Finish() const;

 private:
  std::vector<Resource> resources_;
  std::map<uint16_t, std::pair<std::string, SourcePos>> strings_;
  std::map<uint16_t, uint16_t> next_image_id_;
  uint16_t image_base_;
};

// Little-endian writers over a byte vector.
void Put8(std::vector<uint8_t>* b, uint8_t v);
void Put16(std::vector<uint8_t>* b, uint16_t v);
void Put32(std::vector<uint8_t>* b, uint32_t v);
void PadTo(std::vector<uint8_t>* b, size_t multiple);

}  // namespace rescomp
