/*
 * Collects what the script parser defines and refuses duplicates. Ordinary resources keep the
 * order in which they are added, strings are held apart by id, and Finish joins both into one
 * list. For an icon or cursor image the caller takes a number from NextImageId first and then
 * passes the image to Add, which also watches explicit numbers so that later ones lie above them.
 */
#include "devtools/rescomp/resource_set.h"

#include <strings.h>

#include "devtools/rescomp/text_encoding.h"

namespace rescomp {

// A number never equals a text, so 1 and "1" are two different names; texts match without regard
// to case.
bool ResId::SameAs(const ResId& other) const {
  if (is_number != other.is_number) return false;
  if (is_number) return number == other.number;
  return strcasecmp(text.c_str(), other.text.c_str()) == 0;
}

std::string ResId::Describe() const {
  return is_number ? std::to_string(number) : "\"" + text + "\"";
}

void ResourceSet::Add(Resource r) {
  for (const Resource& have : resources_) {
    if (have.type.SameAs(r.type) && have.name.SameAs(r.name)) {
      throw CompileError(r.pos, "resource " + r.name.Describe() + " of type " + r.type.Describe() +
                                    " is already defined at " + have.pos.file + ":" +
                                    std::to_string(have.pos.line));
    }
  }
  if (r.type.is_number && (r.type.number == kRtIcon || r.type.number == kRtCursor)) {
    uint16_t& next = next_image_id_[r.type.number];
    // An image the script itself numbers 5 moves the next free number to 6, so a later group does
    // not meet it.
    if (r.name.is_number && r.name.number >= next) next = r.name.number + 1;
  }
  resources_.push_back(std::move(r));
}

void ResourceSet::AddString(uint16_t id, const std::string& cp1252, const SourcePos& pos) {
  auto it = strings_.find(id);
  if (it != strings_.end()) {
    throw CompileError(pos, "string " + std::to_string(id) + " is already defined at " +
                                it->second.second.file + ":" +
                                std::to_string(it->second.second.line));
  }
  strings_[id] = {cp1252, pos};
}

uint16_t ResourceSet::NextImageId(uint16_t type) {
  uint16_t& next = next_image_id_[type];
  if (next < image_base_) next = image_base_;
  if (next == 0xFFFF) throw CompileError("too many icon or cursor images");
  return next++;
}

std::vector<Resource> ResourceSet::Finish() const {
  std::vector<Resource> out = resources_;
  // Strings are stored in blocks of sixteen: block n holds the ids
  // (n - 1) * 16 to (n - 1) * 16 + 15, each as a UTF-16 length and text.
  auto it = strings_.begin();
  while (it != strings_.end()) {
    // Id 37 gives 37 / 16 = 2, so it lies in block 3 at slot 5. Undefined ids get a zero length,
    // since a string is found by counting slots.
    uint32_t block = it->first / 16u;
    Resource r;
    r.type = ResId::Number(kRtString);
    r.name = ResId::Number(static_cast<uint16_t>(block + 1));
    r.pos = it->second.second;
    for (uint32_t slot = 0; slot < 16; ++slot) {
      auto s = strings_.find(static_cast<uint16_t>(block * 16 + slot));
      if (s == strings_.end()) {
        Put16(&r.data, 0);
        continue;
      }
      std::vector<uint16_t> units = Cp1252ToUtf16(s->second.first);
      Put16(&r.data, static_cast<uint16_t>(units.size()));
      for (uint16_t u : units) Put16(&r.data, u);
    }
    out.push_back(std::move(r));
    while (it != strings_.end() && it->first / 16u == block) ++it;
  }
  return out;
}

void Put8(std::vector<uint8_t>* b, uint8_t v) { b->push_back(v); }
// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>* b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
// multiple must not be zero.
void PadTo(std::vector<uint8_t>* b, size_t multiple) {
  while (b->size() % multiple) b->push_back(0);
}

}  // namespace rescomp
