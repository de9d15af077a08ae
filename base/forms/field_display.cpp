// The field binding and format of a box, a table column or a floating box:
// which field it shows, how the value is formatted, and the data font with
// its cached handle.
#include "base/forms/box_record.h"
#include "base/forms/form_defaults.h"
#include "base/settings/settings_ids.h"
#include "core/fonts/font_cache.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

// max leaves out the terminator, so the destination must hold max + 1 bytes. A null source counts
// as empty text.
void CopyText(char* to, const char* from, int32_t max) {
  // As strncpy with the terminator added: the rest of the field is zero.
  size_t n = from ? strnlen(from, static_cast<size_t>(max)) : 0;
  if (n > 0) std::memcpy(to, from, n);
  // With max 5 and "abc", n is 3 and the bytes at 3, 4 and 5 are cleared, so the last byte is zero
  // even for a text cut at max.
  std::memset(to + n, 0, static_cast<size_t>(max) + 1 - n);
}

}  // namespace

// The block ends up bound to no field (-1), with the form's default font, colour and format
// settings. formatStr stays empty until RebuildDisplayFormat runs for a known field type.
void InitFieldDisplay(FieldDisplay* block) {
  // A cached font handle is overwritten here without being deleted, so a block already in use
  // needs DeleteDisplayFont first.
  std::memset(block, 0, sizeof *block);
  block->field = -1;
  block->defaultKind = kDefaultNone;
  FormFont font;
  FormDefaultFont(kSetDataFont, &font);
  CopyText(block->faceName, font.face, kFaceNameMax);
  block->fontSize = font.size;
  block->fontStyle = font.style;
  block->dataColor = FormDefaultColor(kSetDataColor);
  block->dataAlign = FormDefaultInt(kSetDataAlign);
  block->textFormat = FormDefaultInt(kSetDataFormat);
  block->decimals = FormDefaultInt(kSetDecimalPlaces);
  block->scientific = FormDefaultInt(kSetSciNotation);
  block->displayClass = kDisplayNone;
}

// Changes only the binding. fieldType, fieldSize, formatStr and displayClass keep their old
// values; SetDisplayFieldInfo updates them together.
void SetDisplayField(FieldDisplay* block, int32_t field) {
  block->field = field;
  CheckDisplayDefault(block);
}

int32_t GetDisplayField(const FieldDisplay* block) { return block->field; }

void SetDisplayDefaultKind(FieldDisplay* block, int32_t kind) {
  block->defaultKind = kind;
  CheckDisplayDefault(block);
}

void SetDisplayClass(FieldDisplay* block, int32_t displayClass) { block->displayClass = displayClass; }

// formatStr is derived from fieldType, scientific and decimals, so it must be rebuilt after any of
// the three changes.
void RebuildDisplayFormat(FieldDisplay* block) {
  char format[kFormatStrMax + 1] = {};
  DSSetFormatStr(format, block->fieldType, block->scientific, block->decimals);
  CopyText(block->formatStr, format, kFormatStrMax);
}

void SelectDisplayFont(FieldDisplay* block) {
  // The font is loaded on first use and kept. Changing faceName, fontSize or fontStyle directly
  // has no effect until the handle is dropped.
  if (!block->font) block->font = QELLoadFontName(block->faceName, block->fontSize, static_cast<uint32_t>(block->fontStyle));
  QELSetFont(block->font);
}

void SetDisplayFontParts(FieldDisplay* block, int setSize, int32_t size, int setStyle, int32_t style, int setFace,
                         const char* face) {
  if (setSize) block->fontSize = size;
  if (setStyle) block->fontStyle = style;
  if (setFace) CopyText(block->faceName, face, kFaceNameMax);
  // The cached font was made from the old parts, so it is dropped and the next SelectDisplayFont
  // loads the new one.
  if (block->font) QELDeleteFont(block->font);
  block->font = 0;
}

// Unlike DeleteDisplayFont, this leaves the font itself alone. It suits a block made by
// CopyFieldDisplay, which holds the same handle value as its source.
void ForgetDisplayFont(FieldDisplay* block) { block->font = 0; }

void DeleteDisplayFont(FieldDisplay* block) {
  if (block->font) QELDeleteFont(block->font);
  block->font = 0;
}

void CopyFieldDisplay(FieldDisplay* to, const FieldDisplay* from) { *to = *from; }

// Works from the stored fieldType, so that must be set first. Types without a case, including the
// 0 of an unbound block, display as text.
int32_t DisplayClassOfFieldType(const FieldDisplay* block) {
  switch (block->fieldType) {
    case 7:
      return kDisplayBinary;
    case 9:
    case 10:
    case 15:
      return kDisplayStructure;
    case 11:
      return kDisplayFormula;
    default:
      return kDisplayText;
  }
}

int SetDisplayFieldInfo(FieldDisplay* block, int32_t field) {
  int32_t type = 0;
  int32_t size = 0;
  // The block is touched only after the lookup succeeds, so a failure returns 0 and leaves the old
  // binding whole.
  if (!DSGetFieldInfo(field, nullptr, &type, &size, nullptr)) return 0;
  block->fieldType = type;
  block->fieldSize = size;
  SetDisplayField(block, field);
  RebuildDisplayFormat(block);
  block->displayClass = DisplayClassOfFieldType(block);
  return 1;
}

void RefreshFieldDisplay(FieldDisplay* block) {
  int32_t field = block->field;
  int32_t type = 0;
  int32_t size = 0;
  // The order matters: the test for a positive field keeps the -1 of an unbound block from
  // reaching the DS calls. A parent field counts as not displayable.
  if (field > 0 && DSValidField(field) && !DSFieldIsDeleted(field) && DSVisibleField(field) &&
      DSGetFieldInfo(field, nullptr, &type, &size, nullptr) && type != kDSParent) {
    block->fieldType = type;
    block->fieldSize = size;
    RebuildDisplayFormat(block);
    block->displayClass = DisplayClassOfFieldType(block);
    SetDisplayField(block, field);
    return;
  }
  block->field = -1;
  block->fieldType = 0;
}

// A sketch default goes with graphic fields and the other kinds with the rest; a mismatch resets
// the default to none. An unbound block keeps its default, as there is no type to compare.
void CheckDisplayDefault(FieldDisplay* block) {
  if (block->field <= 0) return;
  bool graphic = DSGraphicType(block->field) != 0;
  bool drop = graphic ? block->defaultKind != kDefaultSketch : block->defaultKind == kDefaultSketch;
  if (drop) {
    block->defaultKind = kDefaultNone;
    block->defaultStr[0] = '\0';
  }
}
