// The graphic-object builder: one object at a time, added to the slot's
// area as soon as its size is known.
#include "converter/store/graphic_objects.h"

#include <cstring>
#include <utility>

#include "converter/store/mol_store.h"
#include "platform/byte_order.h"

namespace {
// Builds one graphic object at a time in a single global builder: begin, then points and
// properties, then end. Lines and shapes have a fixed size and enter the slot at begin, so later
// calls write straight into them. A text waits for its length, and until then its fields gather in
// text_head, which QvxGraphicText copies into the new object. A begin is refused while another
// object is open, so each one needs its QvxGraphicEnd.
struct Builder {
  int kind = 0;
  int16_t slot = 0;
  int object = 0;  // number of the current object, 0 = none
  uint8_t text_head[kTextObjectHead] = {};
  int32_t text_length = 0;
};
Builder g_builder;

// The object is looked up by number for every use, so no pointer is kept between calls. Null means
// nothing has been added yet, and callers test for it.
uint8_t* Current() {
  if (!g_builder.object) return nullptr;
  return QvxGraphic(g_builder.slot, g_builder.object);
}
}  // namespace

int32_t GobjGet32(const uint8_t* obj, int offset) {
  return static_cast<int32_t>(voka::GetLE32(obj + offset));
}
void GobjPut32(uint8_t* obj, int offset, int32_t v) {
  voka::PutLE32(obj + offset, static_cast<uint32_t>(v));
}
uint16_t GobjGet16(const uint8_t* obj, int offset) { return voka::GetLE16(obj + offset); }
void GobjPut16(uint8_t* obj, int offset, uint16_t v) { voka::PutLE16(obj + offset, v); }

int QvxGraphicBegin(int16_t slot, int kind) {
  if (g_builder.kind) return 0;
  g_builder = Builder{};
  g_builder.kind = kind;
  g_builder.slot = slot;
  if (kind == 1) {
    g_builder.object = QvxGraphicAdd(slot, kLineObjectSize, nullptr);
    if (uint8_t* o = Current()) o[0] = kGraphicLine;
  } else if (kind == 17 || kind == 18 || kind == 19 || kind == 21) {
    g_builder.object = QvxGraphicAdd(slot, kShapeObjectSize, nullptr);
    if (uint8_t* o = Current()) {
      o[0] = kGraphicShape;
      o[1] = static_cast<uint8_t>(kind);
    }
  } else if (kind == 64) {
    g_builder.text_head[0] = kGraphicText;
  }
  return 1;
}

int QvxGraphicPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  uint8_t* o = Current();
  int kind = g_builder.kind;
  if (kind == 64) {
    // The position goes to the head, and also to the object if the text has already been added, so
    // points may come before or after QvxGraphicText.
    GobjPut32(g_builder.text_head, gobj::kTextX, x1);
    GobjPut32(g_builder.text_head, gobj::kTextY, y1);
    if (o) {
      GobjPut32(o, gobj::kTextX, x1);
      GobjPut32(o, gobj::kTextY, y1);
    }
    return 1;
  }
  if (!o) return 1;
  // Shapes store their corners in ascending order: (30,5) and (10,20) become (10,5) and (30,20). A
  // line keeps its direction.
  if (kind != 1) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
  }
  GobjPut32(o, gobj::kX1, x1);
  GobjPut32(o, gobj::kY1, y1);
  GobjPut32(o, gobj::kX2, x2);
  GobjPut32(o, gobj::kY2, y2);
  return 1;
}

void QvxGraphicProperty(int property, int32_t value) {
  int kind = g_builder.kind;
  if (kind == 64) {
    uint8_t* o = Current();
    uint8_t* target = o ? o : g_builder.text_head;
    if (property == 17) GobjPut32(target, gobj::kLogHeight, value);
    if (property == 18) GobjPut32(target, gobj::kPointSize, value);
    return;
  }
  uint8_t* o = Current();
  if (!o) return;
  uint8_t v = static_cast<uint8_t>(value);
  // The kind must be told apart because offsets overlap: property 4 goes to byte 28 of a line, but
  // in a shape byte 28 begins the start angle and property 4 goes to byte 32.
  if (kind == 1) {
    if (property == 1) o[gobj::kProp1] = v;
    if (property == 2) o[gobj::kLineStyle] = v;
    if (property == 4) o[gobj::kArrowFlags] = v;
    if (property == 5) o[gobj::kHeadStyle] = v;
  } else if (kind == 17 || kind == 18 || kind == 19 || kind == 21) {
    if (property == 1) o[gobj::kProp1] = v;
    if (property == 2) o[gobj::kLineStyle] = v;
    if (property == 4) o[gobj::kArcArrows] = v;
    if (property == 5) o[gobj::kArcHeadStyle] = v;
    if (property == 10 || property == 12) GobjPut16(o, gobj::kStartAngle, static_cast<uint16_t>(value));
    if (property == 11 || property == 13) GobjPut16(o, gobj::kEndAngle, static_cast<uint16_t>(value));
  }
}

int QvxGraphicText(int32_t length) {
  // A text is sized once; a second call finds the object number set and is refused.
  if (g_builder.kind != 64 || g_builder.object || length < 0) return 0;
  // Ten characters take 46 bytes: 26 of head, 10 of data and 10 of zeros.
  int32_t size = kTextObjectExtra + length;
  if (size > 0xFFFF) return 0;
  int n = QvxGraphicAdd(g_builder.slot, static_cast<uint16_t>(size), nullptr);
  if (!n) return 0;
  g_builder.object = n;
  g_builder.text_length = length;
  std::memcpy(Current(), g_builder.text_head, kTextObjectHead);
  return 1;
}

int QvxGraphicTextData(const void* data, int32_t length) {
  uint8_t* o = Current();
  if (g_builder.kind != 64 || !o) return 0;
  // Data beyond the length announced to QvxGraphicText is dropped, which keeps the copy out of the
  // closing zeros.
  if (length > g_builder.text_length) length = g_builder.text_length;
  if (length > 0) std::memcpy(o + gobj::kTextData, data, length);
  return 1;
}

int QvxGraphicEnd() {
  // Only the builder is reset; the finished object stays in the slot.
  g_builder = Builder{};
  return 0;
}

void CopyPoint16(const Point16* from, Point16* to) { *to = *from; }
void CopyPoint32(const Point32* from, Point32* to) { *to = *from; }
void WidenPoint(const Point16* from, Point32* to) {
  to->x = from->x;
  to->y = from->y;
  // The 16-bit point has no third value, so w is set instead of being left undefined.
  to->w = 0;
}
void CopyRect32(const Rect32* from, Rect32* to) { *to = *from; }
void WidenRect(const Rect16* from, Rect32* to) {
  to->x1 = from->x1;
  to->y1 = from->y1;
  to->x2 = from->x2;
  to->y2 = from->y2;
}
