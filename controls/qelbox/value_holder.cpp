// Keeping a field value and turning it into display text.
#include "controls/qelbox/value_holder.h"

#include "controls/common/vokadispatch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Keeps a field's value as a VARIANT of the type its field calls for, and builds the display text
// from it on demand. SetValues converts and stores, and DisplayText formats. Changes to the values
// or digits set layoutNeeded_, which tells the display code to lay out again. For structure types
// the value is a sketch id, and the sketch belongs to the holder.
bool Absent(const VARIANT* v) {
  return v == nullptr || v->vt == VT_EMPTY || (v->vt == VT_BSTR && SysStringLen(v->bstrVal) == 0);
}

// Allows two bytes per UTF-16 unit plus the terminator, then cuts the string at its real length.
// Anything but a BSTR gives an empty string.
std::string Narrow(const VARIANT& v) {
  if (v.vt != VT_BSTR) return std::string();
  std::string out(SysStringLen(v.bstrVal) * 2 + 1, '\0');
  VokaBstrToAnsi(v.bstrVal, out.data(), static_cast<UINT>(out.size()));
  out.resize(strlen(out.c_str()));
  return out;
}

}  // namespace

CValueHolder::CValueHolder() {
  VariantInit(&first_);
  VariantInit(&second_);
}

// Clearing may call the core to delete the sketch, so a client that is set must still be alive
// here.
CValueHolder::~CValueHolder() { ClearValues(); }

VARTYPE CValueHolder::ValueType(int32_t type) {
  if (type == 3 || IsStructureType(type)) return VT_I4;
  if (type == 4 || type == 5 || type == 17) return VT_R8;
  return VT_BSTR;
}

void CValueHolder::ClearValues() {
  // The held sketch is the holder's own copy, made through the core.
  int32_t sketch = GetSketch();
  if (sketch != 0 && client_ != nullptr) client_->DeleteSketch(sketch);
  picture_.ReleasePicture();
  VariantClear(&first_);
  VariantClear(&second_);
  text_.clear();
  shown_.clear();
  lines_.clear();
  widest_ = lineHeight_ = 0;
}

// A structure type hands its sketch over to the holder, which deletes it in ClearValues. A first
// value that fails to convert leaves first_ empty.
bool CValueHolder::SetValues(int32_t fieldType, const VARIANT* first, const VARIANT* second) {
  ClearValues();
  type_ = fieldType;
  bool ok = true;
  if (!Absent(first)) {
    if (type_ <= 0 && first->vt == VT_BSTR) type_ = 2;
    VARIANT converted;
    VariantInit(&converted);
    ok = SUCCEEDED(VariantChangeType(&converted, first, 0, ValueType(type_)));
    // A plain struct copy passes ownership to first_, so converted must not be cleared as well.
    if (ok) first_ = converted;
    if (ok && IsStructureType(type_)) picture_.SetSketch(first_.lVal);
  }
  if (!Absent(second)) ok = SUCCEEDED(VariantCopy(&second_, second));
  text_.clear();
  layoutNeeded_ = true;
  return ok;
}

void CValueHolder::GetValue(VARIANT* out) const {
  VariantInit(out);
  if (IsStructureType(type_)) {
    int32_t sketch = GetSketch();
    if (sketch != 0 && client_ != nullptr) {
      out->vt = VT_I4;
      // The caller gets a sketch of its own to delete, since the held one goes with the holder.
      out->lVal = client_->CopySketch(sketch);
    }
    return;
  }
  VariantCopy(out, &first_);
}

void CValueHolder::GetSecondValue(VARIANT* out) const {
  VariantInit(out);
  VariantCopy(out, &second_);
}

void CValueHolder::SetSecondValue(const VARIANT* second) {
  VariantClear(&second_);
  if (!Absent(second)) VariantCopy(&second_, second);
  text_.clear();
  layoutNeeded_ = true;
}

bool CValueHolder::HasContent() const {
  if (IsStructureType(type_)) return GetSketch() != 0;
  // text_ stays empty until DisplayText runs, so a value awaiting layout counts as content too.
  return !text_.empty() || (layoutNeeded_ && first_.vt != VT_EMPTY);
}

void CValueHolder::SetDigits(int32_t digits, bool scientific) {
  digits_ = digits > 20 ? 20 : digits < 0 ? 0 : digits;
  scientific_ = scientific;
  layoutNeeded_ = true;
}

// Builds the printf format first: 3e21 with 2 digits gives "%.2le" and so "3.00e+21".
std::string CValueHolder::FormatNumber(double x, int32_t digits, bool scientific) {
  char format[32];
  if (x > 1e20 || x < -1e20 || std::isnan(x))
    snprintf(format, sizeof format, "%%.%ldle", static_cast<long>(digits));
  else
    snprintf(format, sizeof format, "%%.%ldl%c", static_cast<long>(digits), scientific ? 'e' : 'f');
  char text[400];
  snprintf(text, sizeof text, format, x);
  return text;
}

const std::string& CValueHolder::DisplayText() {
  if (first_.vt == VT_EMPTY || IsStructureType(type_)) return text_;
  text_.clear();
  if (type_ == 1 || type_ == 2) {
    text_ = Narrow(first_);
  } else if (type_ == 4 || type_ == 5 || type_ == 17) {
    text_ = FormatNumber(first_.dblVal, digits_, scientific_);
    // The second value is kept as it was given (a script may give the text
    // of an edit field); the display converts a copy.
    VARIANT second;
    VariantInit(&second);
    // Values closer than 1e-10 show as one number: 1.0 and 1.0 + 1e-12 give "1.00", not a range.
    if (type_ == 5 && second_.vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&second, &second_, 0, VT_R8)) &&
        std::fabs(second.dblVal - first_.dblVal) >= 1e-10)
      text_ += " - " + FormatNumber(second.dblVal, digits_, scientific_);
    VariantClear(&second);
  } else {
    VARIANT text;
    VariantInit(&text);
    if (SUCCEEDED(VariantChangeType(&text, &first_, 0, VT_BSTR))) text_ = Narrow(text);
    VariantClear(&text);
  }
  return text_;
}
