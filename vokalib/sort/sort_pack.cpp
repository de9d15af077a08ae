// The packed form of a sort object, stored in databases as objects of type
// -6: "VSRT", a little-endian version word, then length-prefixed texts:
// name, description, and per instruction level path, field path and the
// direction word. A newer version is refused, never guessed at.
#include "vokalib/ds/object_store.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include "core/memory/small_alloc.h"
#include "platform/byte_order.h"

#include <cstring>

using voka::GetLE32;
using voka::PutLE32;

namespace {

// Converts sorts between their global memory block and a flat run of bytes. SrtPackSort reads the
// object into SortContents and appends its parts in a fixed order; UnpackSort takes them back in
// that same order through Reader, so the two must change together. DBRestoreSort finds a stored
// sort by name, unpacks it and builds a new object with MakeSortObject.
constexpr uint32_t kPackVersion = 1;
constexpr uint32_t kMaxKeys = 10000;

// The text "ab" becomes 2, 0, 0, 0, 'a', 'b', with no closing zero.
void PutText(std::vector<unsigned char>* out, const std::string& text) {
  unsigned char length[4];
  PutLE32(length, static_cast<uint32_t>(text.size()));
  out->insert(out->end(), length, length + 4);
  out->insert(out->end(), text.begin(), text.end());
}

class Reader {
 public:
  Reader(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool Word(uint32_t* value) {
    // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + 4 might.
    if (size_ - at_ < 4) return false;
    *value = GetLE32(bytes_ + at_);
    at_ += 4;
    return true;
  }
  bool Text(std::string* text, size_t limit) {
    uint32_t length = 0;
    // The length is checked against both the limit and the bytes left before anything is copied. A
    // failure may leave at_ behind the length word, so reading must stop at the first false.
    if (!Word(&length) || length > limit || size_ - at_ < length) return false;
    text->assign(reinterpret_cast<const char*>(bytes_ + at_), length);
    at_ += length;
    // A zero byte inside would cut the text short once it is stored as a C string, and it would no
    // longer pack into the same bytes.
    return text->find('\0') == std::string::npos;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const unsigned char* bytes_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

void* SrtPackSort(QELGlobalHandle sort, int32_t* size) {
  SortContents contents;
  if (!ReadSortObject(sort, &contents)) return nullptr;
  // The last four bytes hold the place of the version word. A sort without name, description or
  // instructions packs into 8 + 4 + 4 + 4 = 20 bytes.
  std::vector<unsigned char> bytes = {'V', 'S', 'R', 'T', 0, 0, 0, 0};
  PutLE32(bytes.data() + 4, kPackVersion);
  PutText(&bytes, contents.name);
  PutText(&bytes, contents.description);
  unsigned char count[4];
  PutLE32(count, static_cast<uint32_t>(contents.keys.size()));
  bytes.insert(bytes.end(), count, count + 4);
  for (const SortKey& key : contents.keys) {
    PutText(&bytes, key.each);
    PutText(&bytes, key.by);
    unsigned char ascending[4];
    PutLE32(ascending, key.ascending ? 1 : 0);
    bytes.insert(bytes.end(), ascending, ascending + 4);
  }
  // The block passes to the caller, who releases it with qelfree.
  void* block = qelmalloc(static_cast<int32_t>(bytes.size()));
  if (!block) return nullptr;
  std::memcpy(block, bytes.data(), bytes.size());
  if (size) *size = static_cast<int32_t>(bytes.size());
  return block;
}

// After a false return *out may hold the parts read so far.
bool UnpackSort(const unsigned char* bytes, size_t size, SortContents* out, std::string* why) {
  *out = SortContents();
  if (!bytes || size < 8 || std::memcmp(bytes, "VSRT", 4) != 0) {
    *why = "The data is no packed sort.";
    return false;
  }
  Reader reader(bytes + 4, size - 4);
  uint32_t version = 0, count = 0;
  // Cannot fail, since the size check above leaves at least these four bytes.
  reader.Word(&version);
  if (version != kPackVersion) {
    *why = "The sort was written by a newer program.";
    return false;
  }
  if (!reader.Text(&out->name, 12) || !reader.Text(&out->description, 40) || !reader.Word(&count) ||
      count > kMaxKeys) {
    *why = "The packed sort is damaged.";
    return false;
  }
  for (uint32_t k = 0; k < count; ++k) {
    SortKey key;
    uint32_t ascending = 0;
    // Packing writes only 0 or 1, so any other direction word is refused.
    if (!reader.Text(&key.each, kSortPathMax) || !reader.Text(&key.by, kSortPathMax) || !reader.Word(&ascending) ||
        ascending > 1) {
      *why = "The packed sort is damaged.";
      return false;
    }
    key.ascending = ascending == 1;
    out->keys.push_back(key);
  }
  // Leftover bytes mean the count and the data disagree.
  if (!reader.AtEnd()) {
    *why = "The packed sort is damaged.";
    return false;
  }
  return true;
}

QELGlobalHandle DBRestoreSort(const char* name) {
  Session* session = CurrentSession();
  if (!session || !name) return 0;
  int32_t number = ObjectNumber(session, kDSObjSort, name);
  ObjectRef ref;
  if (number < 0 || !ObjectAt(session, number, &ref, true)) {
    SetDSError(kDSErrArgument, 12, std::string("There is no sort named ") + name + ".");
    return 0;
  }
  SortContents contents;
  std::string why;
  if (!UnpackSort(ref.object.bytes.data(), ref.object.bytes.size(), &contents, &why)) {
    SetDSError(kDSErrFile, 8, why);
    return 0;
  }
  // The stored object's own name and description take precedence over those in the packed bytes.
  contents.name = ref.object.name;
  contents.description = ref.object.description;
  return MakeSortObject(contents);
}
