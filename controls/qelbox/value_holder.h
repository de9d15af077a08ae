// A field value the box keeps (query, data, or the second query value): one
// or two values in their automation form and the text they are shown as.
// Wrapping and measuring the text against a device context, and the
// structure picture, come with the drawing work; a structure value is kept
// as the core's sketch id.
#pragma once

#include "platform/com.h"

#include <cstdint>
#include <string>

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

  void SetClient(CVOKADispatch* client) { client_ = client; }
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

  // "%.<d>lf", or with scientific notation (and always beyond 1e20 or for
  // what is no number) "%.<d>le".
  static std::string FormatNumber(double x, int32_t digits, bool scientific);

 private:
  CVOKADispatch* client_ = nullptr;
  int32_t type_ = 0;
  VARIANT first_;
  VARIANT second_;
  std::string text_;
  bool layoutNeeded_ = false;
  int32_t alignment_ = 0;
  bool textWrap_ = true;
  bool scientific_ = false;
  int32_t digits_ = 3;
};
