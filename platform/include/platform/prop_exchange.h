// The persisted property set of a control, in a versioned property stream
// of our own: a header ("VPRS", the control's version word) and then one
// item per exchanged property in exchange order, each with its kind, its
// name and its value, all little-endian. Loading reads the items in
// sequence (an item whose name or kind differs from the one asked for is a
// format error); a property bag reads the same items by name in any order.
// Every length is checked against what is left, so a cut or damaged set is
// refused without reading past its end.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VokaFontDesc {
  std::string name = "Arial";
  int64_t size = 120000;  // points as a currency value (1/10000)
  int16_t weight = 400;
  int16_t charset = 0;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool operator==(const VokaFontDesc& o) const {
    return name == o.name && size == o.size && weight == o.weight && charset == o.charset && italic == o.italic &&
           underline == o.underline && strikethrough == o.strikethrough;
  }
};

class CPropExchange {
 public:
  enum Kind : uint8_t { kLong = 1, kShort = 2, kBool = 3, kDouble = 4, kString = 5, kFont = 6 };

  // Saving: the items go into bytes().
  explicit CPropExchange(uint32_t version);
  // Loading from a stream (sequential) or a bag (by name). ok() is false when
  // the header is not ours; version() then reads 0.
  CPropExchange(const uint8_t* data, size_t size, bool bag);

  bool IsLoading() const { return loading_; }
  uint32_t GetVersion() const { return version_; }
  bool ok() const { return ok_; }
  const std::vector<uint8_t>& bytes() const { return out_; }

  // Each exchanges one property: saving writes the value; loading reads it
  // (or, when the set lacks it, gives the default) and answers false on a
  // format error, leaving the value as it was.
  bool Long(const char* name, int32_t* value, int32_t def);
  bool Short(const char* name, int16_t* value, int16_t def);
  bool Bool(const char* name, bool* value, bool def);
  bool Double(const char* name, double* value, double def);
  bool String(const char* name, std::string* value, const std::string& def);
  bool Font(const char* name, VokaFontDesc* value, const VokaFontDesc& def);

 private:
  struct Item {
    Kind kind;
    std::vector<uint8_t> value;
  };
  // The next item of that name and kind (stream) or the item of that name
  // (bag); false when absent or malformed.
  bool Next(const char* name, Kind kind, std::vector<uint8_t>* value, bool* absent);
  void Put(const char* name, Kind kind, const std::vector<uint8_t>& value);
  bool ParseItems(const uint8_t* data, size_t size);

  bool loading_ = false;
  bool ok_ = true;
  bool bag_ = false;
  uint32_t version_ = 0;
  std::vector<uint8_t> out_;
  std::vector<std::pair<std::string, Item>> items_;
  size_t next_ = 0;
};
