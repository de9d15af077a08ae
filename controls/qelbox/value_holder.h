// A field value the box keeps (query, data, or the second query value): one
// or two values in their automation form, and their display: text wrapped
// and measured against the device, or the structure picture of a sketch
// (kept as the core's sketch id).
#pragma once

#include "controls/qelbox/structure_picture.h"
#include "platform/com.h"
#include "platform/prop_exchange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CVOKADispatch;

class CValueHolder {
 public:
  CValueHolder();
  ~CValueHolder();
  CValueHolder(const CValueHolder&) = delete;
  CValueHolder& operator=(const CValueHolder&) = delete;

  static bool IsStructureType(int32_t type) { return type == 9 || type == 10 || type == 15; }
  // The automation type a field type's values are kept in.
  static VARTYPE ValueType(int32_t type);

  void SetClient(CVOKADispatch* client) {
    client_ = client;
    picture_.SetClient(client);
  }
  void ClearValues();
  // first or second may be null (absent). True when the last step made
  // succeeded: the conversion of the first value, or the copy of the second.
  bool SetValues(int32_t fieldType, const VARIANT* first, const VARIANT* second);
  // A copy of the first value; for structures a new sketch the caller owns.
  void GetValue(VARIANT* out) const;
  void GetSecondValue(VARIANT* out) const;
  // Replaces only the second value (null or empty clears it).
  void SetSecondValue(const VARIANT* second);
  int32_t GetSketch() const { return IsStructureType(type_) && first_.vt == VT_I4 ? first_.lVal : 0; }
  bool HasContent() const;

  void SetDigits(int32_t digits, bool scientific);
  void SetAlignment(int32_t alignment) { alignment_ = alignment; layoutNeeded_ = true; }
  void SetTextWrap(bool wrap) { textWrap_ = wrap; layoutNeeded_ = true; }
  int32_t digits() const { return digits_; }

  // The display text of a plain field (no wrapping): made when a layout is
  // needed and the first value is present.
  const std::string& DisplayText();
  int32_t fieldType() const { return type_; }

  // The display. Options are copied from the box before each change.
  void SetStructureOptions(int32_t hydrogens, int32_t atomNumbers, double stdBondLength, int32_t scaleType,
                           int32_t rxnCenters) {
    hydrogens_ = hydrogens;
    atomNumbers_ = atomNumbers;
    stdBondLength_ = stdBondLength;
    scaleType_ = scaleType;
    rxnCenters_ = rxnCenters;
    layoutNeeded_ = true;
  }
  void MarkLayoutNeeded() { layoutNeeded_ = true; }
  void PrepareDisplay(HDC dc, const VokaFontDesc* moleculeFont, const RECT& r);
  void Draw(HDC dc, const RECT& r);
  // Codes 0-8 of the scroll messages; the pixels the content moved by.
  int Scroll(int code, int thumb, bool vertical, const RECT& r);
  // Content extent in scroll units (lines for vertical text, else pixels).
  int Extent(bool vertical) const;
  int ExtentPixels(bool vertical) const;
  int Step(bool vertical) const;
  int ScrollPosition(bool vertical) const { return vertical ? scrollY_ : scrollX_; }
  void SetScrollPosition(bool vertical, int position) { (vertical ? scrollY_ : scrollX_) = position; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int LineHeight() const { return lineHeight_; }
  const std::string& ShownText() const { return shown_; }
  void HitTest(POINT pt, int32_t* objectId, int32_t* objectType);
  bool CopyToClipboard(HWND window);
  CStructurePicture& picture() { return picture_; }

  // Wrapping to a width limit (pixels) with a measure of s[0..count):
  // line feeds stay, a soft break (0x01) is put where a line overflows.
  using MeasureFn = std::function<int(const char* s, int count)>;
  static std::string Wrap(const std::string& text, int limit, const MeasureFn& measure);
  // The lines of a display text, split at line feeds and soft breaks.
  static std::vector<std::string> Lines(const std::string& text);

  // "%.<d>lf", or with scientific notation (and always beyond 1e20 or for
  // what is no number) "%.<d>le".
  static std::string FormatNumber(double x, int32_t digits, bool scientific);

 private:
  void Measure(HDC dc);
  CVOKADispatch* client_ = nullptr;
  int32_t type_ = 0;
  CStructurePicture picture_;
  std::string shown_;  // the display text with its soft breaks
  std::vector<std::string> lines_;
  int lineHeight_ = 0, widest_ = 0;
  int scrollX_ = 0, scrollY_ = 0;
  int32_t hydrogens_ = 0, atomNumbers_ = 0, rxnCenters_ = 0, scaleType_ = 1;
  double stdBondLength_ = 0.3;
  VARIANT first_;
  VARIANT second_;
  std::string text_;
  bool layoutNeeded_ = false;
  int32_t alignment_ = 0;
  bool textWrap_ = true;
  bool scientific_ = false;
  int32_t digits_ = 3;
};
