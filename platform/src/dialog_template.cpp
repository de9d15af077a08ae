// Reading dialog templates. The resource is read field by field; a field
// that would run past the end of the template makes the whole template
// invalid, so a damaged resource never creates half a dialog.
#include "dialog_template.h"

#include "platform/byte_order.h"
#include "platform/charset.h"

namespace voka {
namespace {

// Reads a dialog template into a DlgSpec through a cursor over the raw bytes. Each read checks the
// bytes left, and the first one that does not fit puts the reader in a failed state it never
// leaves; later reads then return zeros or empty text. ParseDialogTemplate can therefore read a
// run of fields and check ok() once after it. It walks the header, the optional font and then the
// items in stored order, since each field's position depends on the lengths before it.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  bool Need(size_t k) {
    // pos_ never passes n_, so the subtraction cannot wrap, as pos_ + k could. With 10 bytes and
    // pos_ at 8, Need(4) fails because 4 > 2.
    if (!ok_ || k > n_ - pos_) ok_ = false;
    return ok_;
  }
  uint16_t U16() {
    if (!Need(2)) return 0;
    uint16_t v = GetLE16(p_ + pos_);
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = GetLE32(p_ + pos_);
    pos_ += 4;
    return v;
  }
  void Skip(size_t k) {
    if (Need(k)) pos_ += k;
  }
  void AlignTo(size_t a) {
    // Alignment counts from the start of the template, not from the memory address: at offset 30,
    // AlignTo(4) moves on 2 bytes.
    size_t r = pos_ % a;
    if (r != 0) {
      size_t k = a - r;
      // A template may end right after its last field without padding.
      if (k > n_ - pos_) k = n_ - pos_;
      pos_ += k;
    }
  }
  const uint8_t* At() const { return p_ + pos_; }
  // A NUL-terminated UTF-16 string, converted to the code page.
  std::string Text() {
    std::vector<WCHAR> w;
    for (;;) {
      uint16_t c = U16();
      if (!ok_) return std::string();
      if (c == 0) break;
      w.push_back(c);
    }
    // WideCharToMultiByte treats a length of zero as an error, so empty text returns before the
    // call.
    if (w.empty()) return std::string();
    int need = WideCharToMultiByte(0, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                   nullptr, nullptr);
    if (need <= 0) return std::string();
    std::string s(static_cast<size_t>(need), '\0');
    WideCharToMultiByte(0, 0, w.data(), static_cast<int>(w.size()), s.data(), need, nullptr,
                        nullptr);
    return s;
  }
  DlgName Name() {
    DlgName n;
    if (!Need(2)) return n;
    // Only a peek: for a text this word is its first character, which Text() must read again. A
    // zero word becomes empty text, which stands for no name.
    uint16_t first = GetLE16(p_ + pos_);
    if (first == 0xFFFF) {
      pos_ += 2;
      n.is_number = true;
      n.number = U16();
    } else {
      n.text = Text();
    }
    return n;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

const char* DlgOrdinalClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return nullptr;
  }
}

bool ParseDialogTemplate(const void* data, size_t size, DlgSpec* out) {
  if (data == nullptr || out == nullptr) return false;
  *out = DlgSpec();
  Reader r(static_cast<const uint8_t*>(data), size);
  DlgSpec& d = *out;
  uint16_t ver = 0, sig = 0;
  // Looks at the first two words without consuming them, because in the classic layout they are
  // the style that is read next.
  if (r.Need(4)) {
    ver = GetLE16(r.At());
    sig = GetLE16(r.At() + 2);
  }
  d.extended = ver == 1 && sig == 0xFFFF;
  int count = 0;
  if (d.extended) {
    r.Skip(4);
    d.help_id = r.U32();
    d.ex_style = r.U32();
    d.style = r.U32();
  } else {
    d.style = r.U32();
    d.ex_style = r.U32();
  }
  count = r.U16();
  // Coordinates are signed words: 0xFFFF becomes -1, not 65535.
  d.x = static_cast<int16_t>(r.U16());
  d.y = static_cast<int16_t>(r.U16());
  d.cx = static_cast<int16_t>(r.U16());
  d.cy = static_cast<int16_t>(r.U16());
  d.menu = r.Name();
  d.cls = r.Name();
  d.title = r.Text();
  if (d.style & 0x40L) {  // DS_SETFONT
    d.has_font = true;
    d.point_size = r.U16();
    if (d.extended) {
      d.weight = r.U16();
      if (r.Need(2)) {
        d.italic = r.At()[0] != 0;
        d.charset = r.At()[1];
      }
      r.Skip(2);
    }
    d.face = r.Text();
  }
  // On failure *out may already be partly filled, so callers must go by the result.
  if (!r.ok()) return false;
  for (int i = 0; i < count; ++i) {
    r.AlignTo(4);
    DlgItemSpec it;
    if (d.extended) {
      it.help_id = r.U32();
      it.ex_style = r.U32();
      it.style = r.U32();
    } else {
      it.style = r.U32();
      it.ex_style = r.U32();
    }
    it.x = static_cast<int16_t>(r.U16());
    it.y = static_cast<int16_t>(r.U16());
    it.cx = static_cast<int16_t>(r.U16());
    it.cy = static_cast<int16_t>(r.U16());
    it.id = d.extended ? static_cast<int>(r.U32()) : r.U16();
    it.cls = r.Name();
    it.title = r.Name();
    uint16_t extra = r.U16();
    if (!r.ok()) return false;
    // The classic layout counts the size word in the count; the extended
    // one counts the data alone.
    size_t bytes = d.extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    // Both layouts end up with the same record: a classic count of 6 and an extended count of 4
    // each give 4 data bytes behind a size word of 6.
    if (extra != 0) {
      if (!r.Need(bytes)) return false;
      it.data.resize(2 + bytes);
      PutLE16(it.data.data(), static_cast<uint16_t>(bytes + 2));
      for (size_t k = 0; k < bytes; ++k) it.data[2 + k] = r.At()[k];
      r.Skip(bytes);
    }
    d.items.push_back(std::move(it));
  }
  return r.ok();
}

}  // namespace voka
