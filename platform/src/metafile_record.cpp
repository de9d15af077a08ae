// The metafile DC: records of the drawing calls made on it, its object
// table of pens, brushes and fonts, and the bitmaps of blits.
#include "gdi_objects_internal.h"
#include "metafile_internal.h"
#include "printer_internal.h"

#include "platform/byte_order.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/printer.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace voka {
namespace {

// Metafile coordinates are 16 bits wide. Clamping turns 40000 into 32767, where a plain cast would
// wrap it to -25536 and throw the point to the other side.
uint16_t W(int32_t v) { return uint16_t(int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX))); }

// Low word first, so that a colour or raster operation reads back as one little-endian 32-bit
// value through Params::D.
void PushColour(std::vector<uint16_t>& p, COLORREF c) {
  p.push_back(uint16_t(c & 0xFFFF));
  p.push_back(uint16_t(c >> 16));
}

// Packs two bytes a word, the first one low. An odd last byte gets a zero partner: "abc" becomes
// 0x6261, 0x0063. With n of 0, b is not read and may be null.
void PushBytes(std::vector<uint16_t>& p, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; i += 2) p.push_back(uint16_t(b[i] | (i + 1 < n ? b[i + 1] << 8 : 0)));
}

// The object's creation record, from what GetObject tells of it.
bool CreationRecord(HGDIOBJ h, uint16_t* function, std::vector<uint16_t>* p) {
  switch (GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      const GdiPen* pen = PenGet(h);
      if (pen == nullptr) return false;
      *function = META_CREATEPENINDIRECT;
      p->push_back(uint16_t(pen->style & PS_STYLE_MASK));
      p->push_back(W(pen->width));
      // The width is stored as a point whose y is not used; Play skips this word to reach the
      // colour.
      p->push_back(0);
      PushColour(*p, pen->extended ? pen->brush.lbColor : pen->color);
      return true;
    }
    case OBJ_BRUSH: {
      const GdiBrush* b = BrushGet(h);
      if (b == nullptr) return false;
      *function = META_CREATEBRUSHINDIRECT;
      bool hatched = b->style == BS_HATCHED;
      // Pattern styles can't be told by this record and are written as solid, with the brush's
      // colour.
      p->push_back(uint16_t(hatched || b->style == BS_NULL ? b->style : BS_SOLID));
      PushColour(*p, b->color);
      p->push_back(uint16_t(hatched ? b->hatch : 0));
      return true;
    }
    case OBJ_FONT: {
      LOGFONTA lf;
      if (GetObjectA(h, sizeof lf, &lf) != int(sizeof lf)) return false;
      *function = META_CREATEFONTINDIRECT;
      for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) p->push_back(W(v));
      uint8_t bytes[8] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                          lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily};
      PushBytes(*p, bytes, 8);
      uint8_t face[LF_FACESIZE] = {};
      std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
      // Makes sure the stored name ends in a zero. The whole array is written, so a font record
      // has 5 + 4 + 16 = 25 parameter words.
      face[LF_FACESIZE - 1] = 0;
      PushBytes(*p, face, LF_FACESIZE);
      return true;
    }
    default:
      return false;
  }
}

int SlotOf(MetaDc* m, HGDIOBJ h) {
  for (size_t i = 0; i < m->slots.size(); ++i)
    if (m->slots[i] == h) return int(i);
  return -1;
}

// Takes the lowest free slot, just as Player::Add does. The record holds no slot number for a new
// object, so both sides must choose alike: with slots 0 to 2 used and 1 deleted, the next object
// goes to 1 in both.
int FreeSlot(MetaDc* m) {
  for (size_t i = 0; i < m->slots.size(); ++i)
    if (m->slots[i] == 0) return int(i);
  m->slots.push_back(0);
  return int(m->slots.size()) - 1;
}

// Not deleted at exit, so a MetaDc destroyed late can still take itself off the list.
std::vector<MetaDc*>& LiveMetaDcs() {
  static auto* v = new std::vector<MetaDc*>();
  return *v;
}

// A DIB (32 bits per pixel, bottom-up) of a source rectangle.
bool SourceDib(HDC source, int sx, int sy, int w, int h, std::vector<uint8_t>* dib) {
  // The product is taken in 64 bits so that a large w and h can't overflow before the limit is
  // compared.
  if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxBitmapPixels) return false;
  HDC tmp = CreateCompatibleDC(0);
  HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
  if (tmp == 0 || bm == 0) {
    if (bm != 0) DeleteObject(bm);
    if (tmp != 0) DeleteDC(tmp);
    return false;
  }
  HGDIOBJ old = SelectObject(tmp, bm);
  // Drawing into a 32-bit bitmap converts the source whatever its own format, so the code below
  // handles one pixel layout.
  BitBlt(tmp, 0, 0, w, h, source, sx, sy, SRCCOPY);
  std::vector<uint8_t> px(size_t(w) * h * 4);
  GetBitmapBits(bm, LONG(px.size()), px.data());
  // The bitmap leaves the DC before both are deleted.
  SelectObject(tmp, old);
  DeleteObject(bm);
  DeleteDC(tmp);
  dib->assign(40, 0);
  PutLE32(&(*dib)[0], 40);
  PutLE32(&(*dib)[4], uint32_t(w));
  PutLE32(&(*dib)[8], uint32_t(h));
  PutLE16(&(*dib)[12], 1);
  PutLE16(&(*dib)[14], 32);
  // A positive height in the header means the bottom row comes first, while the bitmap's bits have
  // the top row first. Rows of 32-bit pixels need no padding.
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* row = &px[size_t(y) * w * 4];
    for (int x = 0; x < w; ++x) {
      dib->insert(dib->end(), row + x * 4, row + x * 4 + 3);
      // The fourth byte of a pixel is unused in this format and is written as 0.
      dib->push_back(0);
    }
  }
  return true;
}

// handled stays untouched when hdc is not a metafile DC. On a metafile DC it is set even for
// escapes refused here, which return 0.
int MetaEscape(HDC hdc, int code, int size, const char* in, void*, bool* handled) {
  MetaDc* m = MetaGet(hdc);
  if (m == nullptr) return 0;
  *handled = true;
  // The length must fit in the 16-bit field that goes before the data.
  if (code != MFCOMMENT || size < 0 || (size > 0 && in == nullptr) || size_t(size) > 0xFFFF) return 0;
  std::vector<uint16_t> p = {uint16_t(code), uint16_t(size)};
  PushBytes(p, reinterpret_cast<const uint8_t*>(in), size_t(size));
  MetaEmit(m, META_ESCAPE, p);
  return 1;
}

}  // namespace

// An ordinary DC and an unknown handle both give null.
MetaDc* MetaGet(HDC hdc) { return dynamic_cast<MetaDc*>(DcGet(hdc)); }

// Each record is its size in words, its function and its parameters: one parameter makes 3 + 1 = 4
// words, 8 bytes. Once a record doesn't fit, failed stays set and later ones are dropped too, so
// no metafile with a gap is issued; CloseMetaFile returns 0.
void MetaEmit(MetaDc* m, uint16_t function, const std::vector<uint16_t>& params) {
  size_t words = 3 + params.size();
  if (m->failed || m->records.size() + words * 2 > kMaxMetaBytes) {
    m->failed = true;
    return;
  }
  size_t at = m->records.size();
  m->records.resize(at + words * 2);
  PutLE32(&m->records[at], uint32_t(words));
  PutLE16(&m->records[at + 4], function);
  for (size_t i = 0; i < params.size(); ++i) PutLE16(&m->records[at + 6 + 2 * i], params[i]);
  m->max_record = std::max<uint32_t>(m->max_record, uint32_t(words));
}

// Returns false only when dc is not a metafile DC. args come in the call's order, with the raster
// operation of META_PATBLT last.
bool MetaRecordCall(DcRecord* dc, uint16_t function, std::initializer_list<int32_t> args) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr) return false;
  std::vector<uint16_t> p;
  bool colour = function == META_SETBKCOLOR || function == META_SETTEXTCOLOR;
  bool rop = function == META_PATBLT;
  std::vector<int32_t> a(args);
  // Stored parameters come in the reverse order of the call's; colours
  // and raster operations are 32-bit values.
  if (colour) {
    PushColour(p, COLORREF(a[0]));
  } else if (function == META_SETPIXEL) {
    // The call gives x, y, colour; the record holds colour, y, x.
    PushColour(p, COLORREF(a[2]));
    p.push_back(W(a[1]));
    p.push_back(W(a[0]));
  } else {
    // The raster operation goes first and is left out of the reversed rest: x, y, w, h, rop is
    // stored as rop, h, w, y, x.
    if (rop) PushColour(p, DWORD(a.back()));
    for (size_t i = a.size() - (rop ? 1 : 0); i-- > 0;) p.push_back(W(a[i]));
  }
  MetaEmit(m, function, p);
  return true;
}

// Points keep their order, x before y, unlike other coordinates. Unusable input on a metafile DC
// records nothing but still returns true, as the DC is a metafile's all the same.
bool MetaRecordPoints(DcRecord* dc, uint16_t function, const POINT* pts, int n) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr || pts == nullptr || n <= 0 || n > 0x7FFF) return m != nullptr;
  std::vector<uint16_t> p = {uint16_t(n)};
  for (int i = 0; i < n; ++i) {
    p.push_back(W(pts[i].x));
    p.push_back(W(pts[i].y));
  }
  MetaEmit(m, function, p);
  return true;
}

bool MetaRecordPolyPolygon(DcRecord* dc, const POINT* pts, const INT* counts, int polys) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr || pts == nullptr || counts == nullptr || polys <= 0 || polys > 0x7FFF) return m != nullptr;
  std::vector<uint16_t> p = {uint16_t(polys)};
  int64_t total = 0;
  for (int i = 0; i < polys; ++i) {
    // The records are built in p and emitted last, so giving up here leaves nothing half written.
    if (counts[i] < 0) return true;
    p.push_back(uint16_t(counts[i]));
    total += counts[i];
  }
  if (total > 0x3FFFFF) return true;
  for (int64_t i = 0; i < total; ++i) {
    p.push_back(W(pts[i].x));
    p.push_back(W(pts[i].y));
  }
  MetaEmit(m, META_POLYPOLYGON, p);
  return true;
}

// The creation record is written the first time an object is selected, so objects never selected
// take no slot. An object that can't be described, such as a bitmap, is dropped without a record.
bool MetaRecordSelect(DcRecord* dc, HGDIOBJ h) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr) return false;
  int slot = SlotOf(m, h);
  if (slot < 0) {
    uint16_t function = 0;
    std::vector<uint16_t> p;
    if (!CreationRecord(h, &function, &p)) return true;
    slot = FreeSlot(m);
    m->slots[size_t(slot)] = h;
    MetaEmit(m, function, p);
  }
  MetaEmit(m, META_SELECTOBJECT, {uint16_t(slot)});
  return true;
}

bool MetaRecordBlit(DcRecord* dc, int x, int y, int w, int h, HDC source, int sx, int sy, int sw,
                    int sh, DWORD rop) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr) return false;
  uint8_t r = uint8_t(rop >> 16);
  // The operation's third byte is a truth table in which bits 2, 3, 6 and 7 are the cases with the
  // source set. If they equal bits 0, 1, 4 and 5, the source doesn't matter. PATCOPY's 0xF0 gives
  // 0x30 on both sides; SRCCOPY's 0xCC gives 0x33 and 0.
  if (((r >> 2) & 0x33) == (r & 0x33) || source == 0) {  // no source: a pattern blit
    MetaRecordCall(dc, META_PATBLT, {x, y, w, h, int32_t(rop)});
    return true;
  }
  std::vector<uint8_t> dib;
  if (!SourceDib(source, sx, sy, sw, sh, &dib)) return true;
  std::vector<uint16_t> p;
  PushColour(p, rop);
  // Equal sizes use the shorter record, which has no source size. Source y and x are therefore
  // words 2 and 3 there, but 4 and 5 in the stretched form after sh and sw.
  bool stretch = sw != w || sh != h;
  if (stretch) {
    for (int v : {sh, sw, sy, sx, h, w, y, x}) p.push_back(W(v));
  } else {
    for (int v : {sy, sx, h, w, y, x}) p.push_back(W(v));
  }
  // The bitmap's source rectangle is all of it.
  p[2 + (stretch ? 2 : 0)] = 0;
  p[3 + (stretch ? 2 : 0)] = 0;
  PushBytes(p, dib.data(), dib.size());
  MetaEmit(m, stretch ? META_DIBSTRETCHBLT : META_DIBBITBLT, p);
  return true;
}

bool MetaRecordFill(DcRecord* dc, const RECT* rect, HBRUSH brush, DWORD rop) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr) return false;
  if (rect == nullptr) return true;
  // Remembered so the brush can be put back after the fill; a DC with no brush set counts as
  // having the white one.
  HGDIOBJ previous = dc->draw.brush != 0 ? dc->draw.brush : StockHandle(WHITE_BRUSH);
  if (brush != 0) MetaRecordSelect(dc, brush);
  // PatBlt wants a size, not edges: a rectangle 10, 20, 110, 70 is recorded with width 100 and
  // height 50.
  MetaRecordCall(dc, META_PATBLT,
                 {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, int32_t(rop)});
  if (brush != 0) MetaRecordSelect(dc, previous);
  return true;
}

// Clearing the slot matters as much as the record: a later object may get the same handle value,
// and SlotOf would then take it for the deleted one.
void MetaObjectDeleted(HGDIOBJ h) {
  for (MetaDc* m : LiveMetaDcs()) {
    int slot = SlotOf(m, h);
    if (slot < 0) continue;
    MetaEmit(m, META_DELETEOBJECT, {uint16_t(slot)});
    m->slots[size_t(slot)] = 0;
  }
}

// Called for every new metafile DC; the hook is installed on the first call only.
void MetaEnsureEscapeHook() {
  static std::once_flag once;
  std::call_once(once, [] { PrinterSetMetaEscapeHook(&MetaEscape); });
}

struct MetaDcTracker {
  static void Add(MetaDc* m) { LiveMetaDcs().push_back(m); }
  static void Remove(MetaDc* m) {
    auto& v = LiveMetaDcs();
    // Removing a DC that isn't on the list does nothing, which covers one that was destroyed
    // without ever being tracked.
    v.erase(std::remove(v.begin(), v.end(), m), v.end());
  }
};

void MetaTrack(MetaDc* m, bool live) {
  if (live)
    MetaDcTracker::Add(m);
  else
    MetaDcTracker::Remove(m);
}

}  // namespace voka

namespace voka {
// Keeps the list free of dangling pointers, which MetaObjectDeleted would otherwise follow.
MetaDc::~MetaDc() { MetaTrack(this, false); }
}  // namespace voka

namespace voka {

bool MetaRecordText(DcRecord* dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                    const INT* dx) {
  auto* m = dynamic_cast<MetaDc*>(dc);
  if (m == nullptr) return false;
  if (count > 0x7FFF || (count > 0 && text == nullptr)) return true;
  std::vector<uint16_t> p = {W(y), W(x), uint16_t(count)};
  bool has_rect = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  // The flags are stored only along with a rectangle. Playback takes them as the sign that four
  // rectangle words follow, and without the rectangle it would read the text as coordinates.
  p.push_back(uint16_t(has_rect ? options & (ETO_OPAQUE | ETO_CLIPPED) : 0));
  if (has_rect)
    for (LONG v : {rect->left, rect->top, rect->right, rect->bottom}) p.push_back(W(v));
  PushBytes(p, reinterpret_cast<const uint8_t*>(text), count);
  // One width for each character, after the padded text. Three characters without a rectangle give
  // 4 + 2 + 3 = 9 words, with the widths from word 6, where Play looks for them.
  if (dx != nullptr)
    for (UINT i = 0; i < count; ++i) p.push_back(W(dx[i]));
  MetaEmit(m, META_EXTTEXTOUT, p);
  return true;
}

}  // namespace voka
