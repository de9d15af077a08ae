// Styled texts: single-byte characters each carrying an attribute byte that
// names one entry of the text's own small font table. Texts live in movable
// blocks; whoever holds the handle owns the text.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>

typedef QELGlobalHandle EditTextHandle;

// Attribute byte of a character.
constexpr uint8_t kEditTextFontMask = 0x3F;
constexpr uint8_t kEditTextInsertedBreak = 0x40;
constexpr uint8_t kEditTextHardBreak = 0x80;
constexpr int32_t kEditTextMaxFonts = 64;

// Style bits of a font entry.
constexpr uint8_t kEditTextBold = 1;
constexpr uint8_t kEditTextItalic = 2;
constexpr uint8_t kEditTextUnderline = 4;
constexpr uint8_t kEditTextSuperscript = 8;
constexpr uint8_t kEditTextSubscript = 0x10;
constexpr uint8_t kEditTextFormula = 0x20;

// Flags word.
constexpr uint32_t kEditTextSystemFont = 0x80;
constexpr uint32_t kEditTextHeightFollows = 0x100;
constexpr uint32_t kEditTextReportTab = 0x400;
constexpr uint32_t kEditTextSingleLine = 0x800;
constexpr uint32_t kEditTextVScroll = 0x1000;
constexpr uint32_t kEditTextFixedBox = 0x2000;
constexpr uint32_t kEditTextAutoSize = 0x4000;
constexpr uint32_t kEditTextNoBorder = 0x8000;

// Alignment word.
constexpr uint32_t kEditTextCentre = 2;
constexpr uint32_t kEditTextRight = 4;
constexpr uint32_t kEditTextSkipAbove = 0x10;
constexpr uint32_t kEditTextVCentre = 0x20;
constexpr uint32_t kEditTextBottom = 0x40;

struct EditTextFont {
  char face[32];
  uint8_t style;
  int16_t size;        // decipoints
  int16_t pixel_size;  // for the current output device
  // Run-time fields, valid only while a layout context holds the text open.
  int16_t ascent;
  int16_t descent;
  int16_t overhang;
  HFONT font;
  QELGlobalHandle width_table;  // 224 int32_t advances of codes 32 to 255
  int32_t* widths;
};

struct EditTextRecord {
  QELGlobalHandle chars;  // capacity x (code, attribute)
  QELGlobalHandle fonts;  // font capacity x EditTextFont
  uint8_t* char_ptr;      // locked only while a layout context is open
  EditTextFont* font_ptr;
  int32_t length;
  int32_t capacity;
  int32_t font_count;
  int32_t font_capacity;
  uint32_t flags;
  uint32_t align;
};

struct EditTextStyleSpec {
  char face[32];  // empty: mixed / keep
  int32_t size;   // -1: mixed / keep
  int32_t reserved;
  uint8_t mask;
  uint8_t style;
};

// Creation, copying, freeing.
EditTextHandle QELEditTextFromStr(const char* text, RECT* rect, uint32_t placement, int32_t anchor);
EditTextHandle QELEditTextCopyBuffer(EditTextHandle text);
void QELEditTextDelete(EditTextHandle text);
int QELEditTextIsEmpty(EditTextHandle text);
uint32_t QELEditTextGetFlags(EditTextHandle text);
uint32_t QELEditTextSetFlags(EditTextHandle text, uint32_t flags);
uint32_t QELEditTextGetAlign(EditTextHandle text);
uint32_t QELEditTextSetAlign(EditTextHandle text, uint32_t align);

// Plain text.
void QELEditTextToStr(EditTextHandle text, char* buffer, int32_t size);
QELGlobalHandle QELEditTextToStrHandle(EditTextHandle text);
int32_t QELEditTextStrSize(EditTextHandle text);

// Styles.
void QELEditTextStyle(const char* face, int32_t size, uint8_t style);
void QELEditTextGetDefaultStyle(char* face, int32_t* size, uint8_t* style);
void QELEditTextGetStyle(char* face, int32_t* size, uint8_t* mask, uint8_t* style);
void QELEditTextGetStyleFromHdl(EditTextHandle text, char* face, int32_t* size, uint8_t* mask,
                                uint8_t* style);
void QELEditTextRestyleFromHdl(EditTextHandle text, const char* face, int32_t size, uint8_t mask,
                               uint8_t style);
void QELEditTextRestyleKeepCurrent(EditTextHandle text, const char* face, int32_t size,
                                   uint8_t mask, uint8_t style);
void QELEditTextRestyleRange(EditTextHandle text, int32_t first, int32_t end, const char* face,
                             int32_t size, uint8_t mask, uint8_t style);
void QELEditTextGetRangeStyle(EditTextHandle text, int32_t first, int32_t end, char* face,
                              int32_t* size, uint8_t* mask, uint8_t* style);
void QELEditTextScaleFromHdl(EditTextHandle text, int32_t factor);
void QELEditTextSubtractIntLeading(EditTextHandle text);

// Replacing text in place.
void QELEditTextReplaceString(EditTextHandle text, int32_t index, int32_t count,
                              const char* string);

// Serialised form. The reader takes the number of bytes available and
// answers 0, with nothing allocated, for a form that does not fit them.
int32_t QELEditTextByteCount(EditTextHandle text);
void QELEditTextWriteToBuffer(EditTextHandle text, void* buffer);
EditTextHandle QELEditTextReadFromBuffer(const void* buffer, int32_t available, int32_t* consumed);
int QELEditTextWriteToFile(EditTextHandle text, int32_t file);
EditTextHandle QELEditTextReadFromFile(int32_t file);
