/*
 * Reads or writes one setting by id, using the slot that GetSettingPtr finds and the setting's
 * kind to pick which caller pointers count. Plain numbers are copied straight between slot and
 * caller, while margins are converted through the current ruler unit on the way. Fonts and header
 * or footer texts are merged with the present entry and handed to SetFormDefault, except that a
 * colour alone is written directly.
 */
#include "base/settings/access_setting.h"

#include "base/settings/apply_settings.h"
#include "base/settings/settings_store.h"
#include "base/settings/settings_tables.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Relies on the margin ids being contiguous, from left margin to footer margin.
bool IsMargin(int32_t id) { return id >= kSetLeftMargin && id <= kSetFooterMargin; }

// Hundredths of a ruler unit and virtual units (1/720 inch), rounded to
// the nearest, so that a value set reads back as it was given.
constexpr double kHundredthsPerScale = 10000.0;

// With a scale of 28346, 100 hundredths give 283.46, stored as 283; reading gives 99.84, rounded
// back to 100. On failure the stored value is untouched.
bool MarginToVirtual(int32_t hundredths, int32_t* stored) {
  double v = std::round(static_cast<double>(hundredths) * GetUnitScale(GetSettingsRulerUnits()) / kHundredthsPerScale);
  // Checked before the cast, since converting an out-of-range double to an integer is undefined.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  *stored = static_cast<int32_t>(v);
  return true;
}

// Uses the unit in force at reading, not at setting: a stored 720 reads as 100 with scale 72000
// but as 254 with 28346.
int32_t MarginFromVirtual(int32_t stored) {
  return static_cast<int32_t>(
      std::round(static_cast<double>(stored) * kHundredthsPerScale / GetUnitScale(GetSettingsRulerUnits())));
}

int AccessFont(int set, FormDefaults* record, int32_t id, FormFont* slot, int32_t* size, char* face,
               int32_t* style) {
  if (!set) {
    // Copies the whole array, so the caller's buffer must be at least as large as the slot's face.
    if (face != nullptr) std::memcpy(face, slot->face, sizeof slot->face);
    if (size != nullptr) *size = slot->size;
    if (style != nullptr) *style = slot->style;
    return 1;
  }
  // Starting from a copy lets each null argument keep its present value.
  FormFont font = *slot;
  if (face != nullptr) {
    // Clearing first and copying one byte less than the size keeps the name terminated; a longer
    // one is cut.
    std::memset(font.face, 0, sizeof font.face);
    std::strncpy(font.face, face, sizeof font.face - 1);
  }
  if (size != nullptr) font.size = *size;
  if (style != nullptr) font.style = *style;
  font.styleMask = kFormFontAllStyles;
  return SetFormDefault(record, id, &font);
}

int AccessText(int set, FormDefaults* record, int32_t id, HeaderFooterEntry* slot, EditTextHandle* text,
               uint32_t* color) {
  if (!set) {
    // The caller gets a copy of its own: the entry keeps its text.
    if (text != nullptr) *text = slot->text != 0 ? QELEditTextCopyBuffer(slot->text) : 0;
    if (color != nullptr) *color = slot->color;
    return 1;
  }
  // No text means only the colour changes; with neither there is nothing to set, so the call is
  // refused.
  if (text == nullptr || *text == 0) {
    if (color == nullptr) return 0;
    slot->color = *color;
    return 1;
  }
  HeaderFooterEntry given{*text, color != nullptr ? *color : slot->color};
  // The caller's handle is then replaced by whatever this call leaves in the entry, even when it
  // returns 0.
  int done = SetFormDefault(record, id, &given);
  *text = given.text;
  return done;
}

}  // namespace

int AccessSetting(int set, int32_t id, int32_t* flag, int32_t* value, double* real, char* face,
                  uint32_t* color, int32_t* style, EditTextHandle* text) {
  void* slot = GetSettingPtr(id);
  if (slot == nullptr) return 0;
  bool forms = id > 1000;
  switch (GetSettingKind(id)) {
    case kSettingKindByte:
    case kSettingKindColor: {
      // The form defaults' flags travel with their colours.
      bool viaColor = forms;
      auto* v = static_cast<int32_t*>(slot);
      // The id range, not the kind, decides between color and flag, so a form default's byte also
      // goes through color.
      if (viaColor) {
        if (color == nullptr) return 0;
        if (set) *v = static_cast<int32_t>(*color);
        else *color = static_cast<uint32_t>(*v);
      } else {
        if (flag == nullptr) return 0;
        if (set) *v = *flag;
        else *flag = *v;
      }
      return 1;
    }
    case kSettingKindWord: {
      auto* v = static_cast<int32_t*>(slot);
      if (value == nullptr) return 0;
      if (!set) {
        *value = IsMargin(id) ? MarginFromVirtual(*v) : *v;
        return 1;
      }
      // Refused before the write, so a division count that is not offered leaves the old one in
      // place.
      if (id == kSetRulerDivisions && !IsDivisionsChoice(*value)) return 0;
      if (IsMargin(id)) return MarginToVirtual(*value, v) ? 1 : 0;
      *v = *value;
      return 1;
    }
    case kSettingKindFloat: {
      auto* v = static_cast<double*>(slot);
      if (real == nullptr) return 0;
      if (set) *v = *real;
      else *real = *v;
      return 1;
    }
    case kSettingKindFont:
      return AccessFont(set, GetFormDefaults(), id, static_cast<FormFont*>(slot), value, face, style);
    case kSettingKindText:
      return AccessText(set, GetFormDefaults(), id, static_cast<HeaderFooterEntry*>(slot), text, color);
    default:
      return 0;
  }
}
