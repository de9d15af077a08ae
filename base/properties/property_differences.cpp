// Comparing and applying field displays. Applying goes property by
// property so that an undecided one keeps each object's own value.
#include "base/properties/property_differences.h"

#include "base/forms/box_record.h"
#include "core/files/resource_strings.h"
#include "core/fontdialog/font_dialog.h"
#include "core/framework/window_utils.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kNoFieldText = 5628;

// Types outside the six cases give 0, so AddFieldKind and RemoveFieldKind then leave the mask as
// it was.
uint32_t KindBit(int32_t type) {
  switch (type) {
    case 3:
      return kKindInteger;
    case 4:
      return kKindReal;
    case 5:
      return kKindRange;
    case 9:
      return kKindStructure;
    case 10:
      return kKindReaction;
    case 15:
      return kKindSketch;
    default:
      return 0;
  }
}

// The destination must hold kFaceNameMax + 1 bytes. All of them are cleared first and at most
// kFaceNameMax are copied, so a longer name is cut and the last byte stays the terminator.
void CopyFace(char* to, const char* from) {
  std::memset(to, 0, kFaceNameMax + 1);
  std::memcpy(to, from, strnlen(from, kFaceNameMax));
}

void NoField(char* buffer, int32_t size) {
  char text[64] = {};
  QELLoadString(kNoFieldText, text, sizeof text);
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

}  // namespace

void AddFieldKind(int32_t type, uint32_t* kinds) {
  if (kinds != nullptr) *kinds |= KindBit(type);
}

void RemoveFieldKind(int32_t type, uint32_t* kinds) {
  // The mask has one bit per kind and no count, so removing one object's type clears the kind even
  // if another object of that type was added before.
  if (kinds != nullptr) *kinds &= ~KindBit(type);
}

// Differences are gathered in a local word and then or'ed into the caller's, so one mask can be
// passed for each selected object in turn. Bits are only added here; the caller must start from a
// cleared mask.
void CompareFieldDisplay(const FieldDisplay* object, const FieldDisplay* work, uint32_t* bits) {
  if (object == nullptr || work == nullptr || bits == nullptr) return;
  uint32_t b = 0;
  if (object->field != work->field) b |= kDiffField;
  if (object->fieldType != work->fieldType) b |= kDiffFieldType;
  if (std::strncmp(object->faceName, work->faceName, kFaceNameMax) != 0) b |= kDiffDataFace;
  if (object->fontStyle != work->fontStyle) b |= kDiffDataStyle;
  if (object->fontSize != work->fontSize) b |= kDiffDataSize;
  if (object->textFormat != work->textFormat) b |= kDiffTextFormat;
  if (object->dataAlign != work->dataAlign) b |= kDiffDataAlign;
  if (!QELColorsEqual(&object->dataColor, &work->dataColor)) b |= kDiffDataColor;
  if (object->decimals != work->decimals) b |= kDiffDecimals;
  if (object->scientific != work->scientific) b |= kDiffScientific;
  if (object->defaultKind != work->defaultKind) b |= kDiffDefaultKind;
  *bits |= b;
}

// A set bit means undecided and skips that property. The default text has no bit of its own here
// and follows withDefaultText alone.
void ApplyFieldDisplay(FieldDisplay* object, const FieldDisplay* work, const uint32_t* bits, int withDefaultText) {
  if (object == nullptr || work == nullptr || bits == nullptr) return;
  uint32_t b = *bits;
  if (!(b & kDiffField)) {
    // The type is looked up from the field being applied, not taken from work->fieldType, and
    // kDiffFieldType plays no part: type, class and field change together or not at all.
    object->fieldType = DSGetFieldType(work->field);
    object->displayClass = work->displayClass;
    SetDisplayField(object, work->field);
  }
  if (!(b & kDiffDataColor)) object->dataColor = work->dataColor;
  if (!(b & kDiffTextFormat)) object->textFormat = work->textFormat;
  if (!(b & kDiffDataAlign)) object->dataAlign = work->dataAlign;
  bool font = false;
  if (!(b & kDiffDataFace)) {
    CopyFace(object->faceName, work->faceName);
    font = true;
  }
  if (!(b & kDiffDataSize)) {
    object->fontSize = work->fontSize;
    font = true;
  }
  if (!(b & kDiffDataStyle)) {
    object->fontStyle = work->fontStyle;
    font = true;
  }
  // The object's own cached font is released; it is loaded again with the
  // new parts when it is next drawn.
  if (font) SetDisplayFontParts(object, 0, 0, 0, 0, 0, nullptr);
  if (!(b & kDiffDecimals)) object->decimals = work->decimals;
  if (!(b & kDiffScientific)) object->scientific = work->scientific;
  // Must stay below the field, text format, decimals and scientific steps, so that the format is
  // rebuilt from their final values.
  RebuildDisplayFormat(object);
  if (!(b & kDiffDefaultKind)) SetDisplayDefaultKind(object, work->defaultKind);
  if (withDefaultText) std::memcpy(object->defaultStr, work->defaultStr, sizeof object->defaultStr);
}

void GetFieldNameText(int32_t field, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  if (field < 0) {
    NoField(buffer, size);
    return;
  }
  char name[64] = {};
  DSGetFieldName(name, field);
  std::snprintf(buffer, static_cast<size_t>(size), "%s", name);
}

void GetFieldPathText(int32_t field, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  if (field < 0) {
    NoField(buffer, size);
    return;
  }
  buffer[0] = '\0';
  DSGetPathName(buffer, size, field);
}

// The shift drops the low four bits, and the mask then drops the top bit of each remaining nibble:
// 0x9A5 becomes 0x9A and then 0x12.
uint32_t AlignmentToFontDialog(int32_t alignment) { return static_cast<uint32_t>(alignment >> 4) & 0x77u; }

// The blank values left for undecided parts are the ones TakeDataFontInfo tests for, so a part the
// user leaves alone comes back blank and stays undecided. Change both routines together.
void FillDataFontInfo(const FieldDisplay* display, uint32_t bits, QELFontDlgInfo* info) {
  *info = QELFontDlgInfo{};
  if (!(bits & kDiffDataFace)) std::snprintf(info->face, sizeof info->face, "%s", display->faceName);
  info->size = (bits & kDiffDataSize) ? -1 : display->fontSize;
  if (!(bits & kDiffDataStyle)) {
    info->style = static_cast<uint32_t>(display->fontStyle);
    info->mask = 63;
  }
  info->align = AlignmentToFontDialog(display->dataAlign);
  info->multiple = (bits & (kDiffDataFace | kDiffDataSize | kDiffDataStyle)) != 0;
}

void TakeDataFontInfo(FieldDisplay* display, const QELFontDlgInfo* info, uint32_t* bits) {
  if (info->face[0] != '\0') {
    CopyFace(display->faceName, info->face);
    *bits &= ~kDiffDataFace;
  }
  if (info->size != -1) {
    display->fontSize = info->size;
    *bits &= ~kDiffDataSize;
  }
  // Any nonzero mask takes the whole style word; the style is not merged bit by bit under the
  // mask.
  if (info->mask != 0) {
    display->fontStyle = static_cast<int32_t>(info->style);
    *bits &= ~kDiffDataStyle;
  }
  ForgetDisplayFont(display);
}

// The value is stored even when it is refused: "25" stores 25 and returns 0. Typing "-1" gives the
// same result as "Auto", and text that does not start with a number reads as 0.
int ParseDecimalPlaces(const char* text, int32_t* value) {
  if (text == nullptr || value == nullptr) return 0;
  int32_t v = -1;
  if (strcasecmp(text, "Auto") != 0) {
    long typed = std::strtol(text, nullptr, 10);
    // The clamp comes before narrowing to 32 bits, so a huge number cannot wrap round into the
    // accepted range. 5000 becomes 1000, which still fails the test against 20.
    v = typed < -1000 ? -1000 : typed > 1000 ? 1000 : static_cast<int32_t>(typed);
  }
  *value = v;
  return v >= -1 && v <= 20;
}
