// Writing and reading the property stream.
#include "platform/prop_exchange.h"

#include <cstring>

namespace {

// Writes a control's named properties as bytes and reads them back through the same typed methods.
// The constructor decides the direction: one starts a stream in out_, the other checks the header
// and parses the items into items_ before anything is asked for. When writing, a typed method
// encodes its value and hands it to Put; when loading, it gets the raw bytes from Next and decodes
// them. Without bag_, properties must be read in the order they were written; with it, they are
// found by name. Once the header or an item is rejected, ok_ is false and loading calls fail.
constexpr uint8_t kMagic[4] = {'V', 'P', 'R', 'S'};
// No property of a control is larger; a longer item is damage.
constexpr uint32_t kMaxValue = 1u << 20;

// Low byte first whatever the host's byte order, so 0x01020304 is stored as 04 03 02 01; Get32
// relies on this.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
void Put64(std::vector<uint8_t>* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t Get64(const uint8_t* p) { return static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32; }

// The length in front lets Font append fixed-size fields after the name and still find where they
// begin.
std::vector<uint8_t> Text(const std::string& s) {
  std::vector<uint8_t> v;
  Put32(&v, static_cast<uint32_t>(s.size()));
  v.insert(v.end(), s.begin(), s.end());
  return v;
}

// A string at the start of bytes; false when its length runs past them.
bool ReadText(const std::vector<uint8_t>& v, size_t at, std::string* out, size_t* end) {
  if (v.size() < at + 4) return false;
  uint32_t n = Get32(v.data() + at);
  // Compares with the bytes left rather than adding to n, which could wrap. With 10 bytes and at
  // 0, n may be at most 6.
  if (n > v.size() - at - 4) return false;
  out->assign(reinterpret_cast<const char*>(v.data() + at + 4), n);
  *end = at + 4 + n;
  return true;
}

}  // namespace

CPropExchange::CPropExchange(uint32_t version) : version_(version) {
  out_.insert(out_.end(), kMagic, kMagic + 4);
  Put32(&out_, version);
}

CPropExchange::CPropExchange(const uint8_t* data, size_t size, bool bag) : loading_(true), bag_(bag) {
  // The size test comes before memcmp so that it never reads past the data. Exactly 8 bytes is a
  // valid stream with no items.
  if (data == nullptr || size < 8 || memcmp(data, kMagic, 4) != 0) {
    ok_ = false;
    return;
  }
  version_ = Get32(data + 4);
  ok_ = ParseItems(data + 8, size - 8);
}

bool CPropExchange::ParseItems(const uint8_t* p, size_t size) {
  size_t at = 0;
  while (at < size) {
    // kind (1), name length (2), name, value length (4), value
    if (size - at < 3) return false;
    uint8_t kind = p[at];
    uint16_t nameLength = Get16(p + at + 1);
    at += 3;
    // The kind test keeps the cast to Kind below within range. The extra 4 covers the value length
    // that follows the name, so a 3-byte name needs 7 more bytes here.
    if (kind < kLong || kind > kFont || nameLength == 0 || size - at < nameLength + 4u) return false;
    std::string name(reinterpret_cast<const char*>(p + at), nameLength);
    at += nameLength;
    uint32_t valueLength = Get32(p + at);
    at += 4;
    // Tested before the vector is built, so a damaged length cannot cause a huge allocation.
    if (valueLength > kMaxValue || valueLength > size - at) return false;
    items_.push_back({name, Item{static_cast<Kind>(kind), std::vector<uint8_t>(p + at, p + at + valueLength)}});
    at += valueLength;
  }
  return true;
}

// An item takes 7 bytes besides its name and value: a long named "Left" takes 1 + 2 + 4 + 4 + 4 =
// 15.
void CPropExchange::Put(const char* name, Kind kind, const std::vector<uint8_t>& value) {
  size_t n = strlen(name);
  out_.push_back(kind);
  Put16(&out_, static_cast<uint16_t>(n));
  out_.insert(out_.end(), name, name + n);
  Put32(&out_, static_cast<uint32_t>(value.size()));
  out_.insert(out_.end(), value.begin(), value.end());
}

// Has three outcomes: true with the value, true with *absent set so that the caller uses its
// default, or false for damage or a mismatch.
bool CPropExchange::Next(const char* name, Kind kind, std::vector<uint8_t>* value, bool* absent) {
  *absent = false;
  if (!ok_) return false;
  // The search does not move next_, so order is free and a property may be read twice. Of
  // duplicate names, the first wins.
  if (bag_) {
    for (auto& it : items_)
      if (it.first == name) {
        if (it.second.kind != kind) return false;
        *value = it.second.value;
        return true;
      }
    *absent = true;
    return true;
  }
  if (next_ >= items_.size()) {
    *absent = true;  // a set from an older version ends early
    return true;
  }
  const auto& it = items_[next_];
  // A mismatch is an error, not an absence: next_ stays where it is and no later item is searched.
  if (it.first != name || it.second.kind != kind) return false;
  ++next_;
  *value = it.second.value;
  return true;
}

// When loading, *value changes only if the call returns true; the other typed methods keep the
// same rule.
bool CPropExchange::Long(const char* name, int32_t* value, int32_t def) {
  if (!loading_) {
    std::vector<uint8_t> v;
    Put32(&v, static_cast<uint32_t>(*value));
    Put(name, kLong, v);
    return true;
  }
  std::vector<uint8_t> v;
  bool absent = false;
  if (!Next(name, kLong, &v, &absent)) return false;
  if (absent) *value = def;
  else if (v.size() != 4) return false;
  else *value = static_cast<int32_t>(Get32(v.data()));
  return true;
}

bool CPropExchange::Short(const char* name, int16_t* value, int16_t def) {
  if (!loading_) {
    std::vector<uint8_t> v;
    Put16(&v, static_cast<uint16_t>(*value));
    Put(name, kShort, v);
    return true;
  }
  std::vector<uint8_t> v;
  bool absent = false;
  if (!Next(name, kShort, &v, &absent)) return false;
  if (absent) *value = def;
  else if (v.size() != 2) return false;
  else *value = static_cast<int16_t>(Get16(v.data()));
  return true;
}

bool CPropExchange::Bool(const char* name, bool* value, bool def) {
  if (!loading_) {
    Put(name, kBool, std::vector<uint8_t>{static_cast<uint8_t>(*value ? 1 : 0)});
    return true;
  }
  std::vector<uint8_t> v;
  bool absent = false;
  if (!Next(name, kBool, &v, &absent)) return false;
  if (absent) *value = def;
  else if (v.size() != 1 || v[0] > 1) return false;
  else *value = v[0] != 0;
  return true;
}

bool CPropExchange::Double(const char* name, double* value, double def) {
  if (!loading_) {
    uint64_t bits;
    // Copies the bit pattern instead of converting the number, so fractions, infinities and
    // negative zero come back exactly.
    memcpy(&bits, value, 8);
    std::vector<uint8_t> v;
    Put64(&v, bits);
    Put(name, kDouble, v);
    return true;
  }
  std::vector<uint8_t> v;
  bool absent = false;
  if (!Next(name, kDouble, &v, &absent)) return false;
  if (absent) {
    *value = def;
  } else if (v.size() != 8) {
    return false;
  } else {
    uint64_t bits = Get64(v.data());
    memcpy(value, &bits, 8);
  }
  return true;
}

bool CPropExchange::String(const char* name, std::string* value, const std::string& def) {
  if (!loading_) {
    Put(name, kString, Text(*value));
    return true;
  }
  std::vector<uint8_t> v;
  bool absent = false;
  if (!Next(name, kString, &v, &absent)) return false;
  if (absent) {
    *value = def;
    return true;
  }
  std::string s;
  size_t end = 0;
  // The text must fill the whole value; bytes left over after it are refused.
  if (!ReadText(v, 0, &s, &end) || end != v.size()) return false;
  *value = s;
  return true;
}

bool CPropExchange::Font(const char* name, VokaFontDesc* value, const VokaFontDesc& def) {
  if (!loading_) {
    std::vector<uint8_t> v = Text(value->name);
    Put64(&v, static_cast<uint64_t>(value->size));
    Put16(&v, static_cast<uint16_t>(value->weight));
    Put16(&v, static_cast<uint16_t>(value->charset));
    // One bit for each style: italic with strikethrough gives 1 + 4 = 5.
    v.push_back(static_cast<uint8_t>((value->italic ? 1 : 0) | (value->underline ? 2 : 0) | (value->strikethrough ? 4 : 0)));
    Put(name, kFont, v);
    return true;
  }
  std::vector<uint8_t> v;
  bool absent = false;
  if (!Next(name, kFont, &v, &absent)) return false;
  if (absent) {
    *value = def;
    return true;
  }
  // Decoded into a local first, so a font rejected halfway leaves the caller's value untouched.
  VokaFontDesc f;
  size_t at = 0;
  // After the name come 13 bytes: size 8, weight 2, charset 2 and style bits 1.
  if (!ReadText(v, 0, &f.name, &at) || v.size() != at + 13) return false;
  f.size = static_cast<int64_t>(Get64(v.data() + at));
  f.weight = static_cast<int16_t>(Get16(v.data() + at + 8));
  f.charset = static_cast<int16_t>(Get16(v.data() + at + 10));
  uint8_t bits = v[at + 12];
  if (bits > 7 || f.size < 0) return false;
  f.italic = (bits & 1) != 0;
  f.underline = (bits & 2) != 0;
  f.strikethrough = (bits & 4) != 0;
  *value = f;
  return true;
}
