// The old archive form of ".sar" files (read only): the class library's
// object archive of the definition, little-endian, schema 455. Every
// length and count is checked against the bytes that are there.
#include "addins/quadrel/table_definition.h"

#include "addins/quadrel/quadrel_app.h"
#include "platform/byte_order.h"
#include "platform/dialogs.h"

#include <cstring>

namespace quadrel {

namespace {

constexpr uint16_t kSchema = 455;

enum class ArchiveError { kNone, kEndOfFile, kBadIndex, kBadSchema };

class ArchiveReader {
 public:
  explicit ArchiveReader(const std::string& bytes) : bytes_(bytes) {}

  ArchiveError error = ArchiveError::kNone;

  bool Bytes(size_t n, const char** out) {
    if (error != ArchiveError::kNone) return false;
    if (bytes_.size() - at_ < n) {
      error = ArchiveError::kEndOfFile;
      return false;
    }
    *out = bytes_.data() + at_;
    at_ += n;
    return true;
  }
  uint16_t U16() {
    const char* p;
    if (!Bytes(2, &p)) return 0;
    return voka::GetLE16(reinterpret_cast<const uint8_t*>(p));
  }
  uint32_t U32() {
    const char* p;
    if (!Bytes(4, &p)) return 0;
    return voka::GetLE32(reinterpret_cast<const uint8_t*>(p));
  }
  double Double() {
    const char* p;
    if (!Bytes(8, &p)) return 0.0;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | static_cast<uint8_t>(p[i]);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A length prefix: one byte below 255, else 0xFF and a word below 0xFFFE,
  // else 0xFF 0xFFFF and a double word. *wide is set by the 0xFF 0xFFFE
  // marker of a string of 16-bit characters.
  uint32_t Length(bool* wide) {
    const char* p;
    if (!Bytes(1, &p)) return 0;
    uint8_t b = static_cast<uint8_t>(*p);
    if (b < 0xFF) return b;
    uint16_t w = U16();
    if (w == 0xFFFE) {
      if (*wide) {  // a second marker: not a string of ours
        error = ArchiveError::kBadIndex;
        return 0;
      }
      *wide = true;
      return Length(wide);
    }
    if (w < 0xFFFE) return w;
    return U32();
  }
  std::string String() {
    bool wide = false;
    uint32_t n = Length(&wide);
    if (error != ArchiveError::kNone) return std::string();
    const char* p;
    size_t bytes = wide ? static_cast<size_t>(n) * 2 : n;
    if (!Bytes(bytes, &p)) return std::string();
    if (!wide) return std::string(p, n);
    std::string text;
    for (uint32_t i = 0; i < n; ++i) {
      uint16_t c = voka::GetLE16(reinterpret_cast<const uint8_t*>(p + 2 * i));
      text += c < 0x100 ? static_cast<char>(c) : '?';
    }
    return text;
  }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

}  // namespace

int32_t CTableDefinition::ReadArchiveDefinition(const std::string& bytes, const char* what) {
  ArchiveReader r(bytes);
  orientation = r.U16();
  writeLabels = r.U16() != 0;
  displayHierarchy = r.U16() != 0;
  rowFormat = r.U16();
  writeQuery = r.U16() != 0;
  startColumn = r.U16();
  startRow = r.U16();
  rowHeight = static_cast<int32_t>(r.U32());
  promptMissingValues = r.U16() != 0;
  addNewSubstituents = r.U16() != 0;
  writeFootnotes = r.U16() != 0;
  ifNoAbbreviation = r.U16();
  substituentDatabase = r.String();
  rgroupLinkField = static_cast<int32_t>(r.U32());
  uint32_t count = r.U16();
  if (count == 0xFFFF) count = r.U32();
  bool classRead = false;
  std::string profile = app_.ProfileName();
  for (uint32_t i = 0; i < count && r.error == ArchiveError::kNone; ++i) {
    uint16_t key = r.U16();
    uint16_t tag = r.U16();
    if (r.error != ArchiveError::kNone) break;
    if (tag == 0x0000) continue;  // no object under this key
    if (tag == 0xFFFF) {
      uint16_t schema = r.U16();
      uint16_t nameLength = r.U16();
      const char* name = nullptr;
      if (!r.Bytes(nameLength, &name)) break;
      if (nameLength != 7 || std::memcmp(name, "CColumn", 7) != 0) {
        r.error = ArchiveError::kBadIndex;
        break;
      }
      if (schema != kSchema) {
        r.error = ArchiveError::kBadSchema;
        break;
      }
      classRead = true;
    } else if (tag != 0x8001 || !classRead) {
      r.error = ArchiveError::kBadIndex;
      break;
    }
    CColumn c = NewColumn(profile.c_str());
    c.hydrogenLabels = 2;
    c.noChiral = false;
    c.field = static_cast<int32_t>(r.U32());
    c.name = r.String();
    c.label = r.String();
    c.width = static_cast<int32_t>(r.U32());
    c.height = static_cast<int32_t>(r.U32());
    c.numberFormat = r.U16();
    c.horizontalAlign = r.U16();
    c.verticalAlign = r.U16();
    c.wrap = r.U16() != 0;
    c.repeat = r.U16() != 0;
    c.rangeFormat = r.U16();
    c.stdBondLength = r.Double();
    c.fontSize = static_cast<int32_t>(r.U32());
    c.fontStyle = r.U16();
    c.fontFace = r.String();
    if (r.error != ArchiveError::kNone) break;
    if (key >= count) {  // a gap in the keys: not a definition of ours
      r.error = ArchiveError::kBadIndex;
      break;
    }
    AddColumn(key, c);
  }
  if (r.error == ArchiveError::kNone) return 1;
  int32_t id = 8021;
  switch (r.error) {
    case ArchiveError::kEndOfFile: id = 8023; break;
    case ArchiveError::kBadIndex: id = 8022; break;
    case ArchiveError::kBadSchema: id = 8020; break;
    default: break;
  }
  // Archive errors are shown even to commands that run without dialogs;
  // 13001 tells them too.
  app_.lastCategory = kCategoryDefinition;
  app_.lastMessageId = static_cast<uint16_t>(id);
  std::string text = app_.FormatStringId(id, what);
  app_.DoMessageBox(text.c_str(), MB_TASKMODAL | MB_ICONHAND, static_cast<UINT>(id));
  return 0;
}

}  // namespace quadrel
