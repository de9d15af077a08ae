// Graphic objects of a slot (lines, shapes, texts) and the builder that
// readers use to add them. Object bytes are little-endian at fixed offsets.
#pragma once

#include <cstdint>

constexpr uint8_t kGraphicLine = 1;
constexpr uint8_t kGraphicShape = 16;
constexpr uint8_t kGraphicText = 64;
constexpr uint8_t kShapeEllipse = 17;
constexpr uint8_t kShapeRectangle = 18;
constexpr uint8_t kShapeBrackets = 19;
constexpr uint8_t kShapeRoundRect = 21;
constexpr int kLineObjectSize = 30;
constexpr int kShapeObjectSize = 34;
constexpr int kTextObjectHead = 26;
constexpr int kTextObjectExtra = 36;  // head, data and ten zero bytes

// Field offsets within the objects.
namespace gobj {
constexpr int kX1 = 2, kY1 = 6, kX2 = 14, kY2 = 18;
constexpr int kLineStyle = 26, kProp1 = 27, kArrowFlags = 28, kHeadStyle = 29;
constexpr int kStartAngle = 28, kEndAngle = 30, kArcArrows = 32, kArcHeadStyle = 33;
constexpr int kTextX = 2, kTextY = 6, kPointSize = 18, kLogHeight = 22, kTextData = 26;
}  // namespace gobj

int QvxGraphicBegin(int16_t slot, int kind);
int QvxGraphicPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void QvxGraphicProperty(int property, int32_t value);
int QvxGraphicText(int32_t length);
int QvxGraphicTextData(const void* data, int32_t length);
int QvxGraphicEnd();

// Little-endian field access on object bytes.
int32_t GobjGet32(const uint8_t* obj, int offset);
void GobjPut32(uint8_t* obj, int offset, int32_t v);
uint16_t GobjGet16(const uint8_t* obj, int offset);
void GobjPut16(uint8_t* obj, int offset, uint16_t v);

// Point and rectangle conversions between 16- and 32-bit forms.
struct Point16 {
  int16_t x, y;
};
struct Point32 {
  int32_t x, y, w;
};
struct Rect16 {
  int16_t x1, y1, x2, y2;
};
struct Rect32 {
  int32_t x1, y1, x2, y2;
};
void CopyPoint16(const Point16* from, Point16* to);
void CopyPoint32(const Point32* from, Point32* to);
void WidenPoint(const Point16* from, Point32* to);
void CopyRect32(const Rect32* from, Rect32* to);
void WidenRect(const Rect16* from, Rect32* to);
