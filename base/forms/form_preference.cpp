/*
 * Reads the stored preference and applies it to the structure display of old forms.
 * ReadFormPreference fetches the object's bytes from the current database and ParseFormPreference
 * checks and decodes them. UpgradeStructureDisplay works on the resulting record, or on null when
 * there is none.
 */
#include "base/forms/form_preference.h"

#include "core/memory/global_handle.h"
#include "platform/byte_order.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cmath>
#include <cstring>

int ParseFormPreference(const uint8_t* bytes, int32_t size, FormPreference* out) {
  if (bytes == nullptr || out == nullptr || size < kPreferenceBytes) return 0;
  uint64_t raw = voka::GetLE64(bytes + 2);
  double length = 0;
  std::memcpy(&length, &raw, sizeof length);
  // A length no box could draw is no preference.
  if (!std::isfinite(length) || length < 1 || length > 32767) return 0;
  // The record is built aside, so out keeps its old contents whenever 0 is returned.
  FormPreference p{};
  p.mode = voka::GetLE16s(bytes);
  p.bondLength = length;
  p.atomSize = voka::GetLE16s(bytes + 10);
  std::memcpy(p.face, bytes + 12, kFaceNameMax);
  p.face[kFaceNameMax] = '\0';
  *out = p;
  return 1;
}

int ReadFormPreference(FormPreference* out) {
  if (DSGetCurDBID() < 0) return 0;
  int32_t number = DSGetObjNumberFromName(kPreferenceObjType, kPreferenceObjName);
  if (number < 0) return 0;
  int32_t size = 0;
  QELGlobalHandle handle = DSGetObjHandle(number, &size);
  if (handle == 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(QELGlobalLock(handle));
  int ok = ParseFormPreference(bytes, size, out);
  QELGlobalUnlock(handle);
  // The handle is freed whether or not the bytes parsed; by then the values are in out.
  qelGlobalFree(handle);
  return ok;
}

void UpgradeStructureDisplay(StructureDisplayOptions* s, int32_t fieldType, const FormPreference* preference) {
  if (fieldType != 9 && fieldType != 10 && fieldType != 15) return;
  if (preference != nullptr && (preference->mode == 0 || preference->mode == 2)) {
    s->bondScale = preference->mode == 0 ? 2 : 3;
    // The fraction is dropped: 180.9 becomes 180. A parsed length lies within 1 to 32767, so the
    // cast cannot overflow.
    s->bondLength = static_cast<int32_t>(std::trunc(preference->bondLength));
    if (preference->atomSize > 0) s->atomFont.size = preference->atomSize;
  } else {
    s->bondScale = 1;
    s->bondLength = 180;
    s->atomFont.size = 120;
  }
  // The face is taken in whatever mode: mode 1 with length 200 gives scale 1, length 180 and size
  // 120, yet the preference's face.
  if (preference != nullptr) {
    size_t n = strnlen(preference->face, sizeof s->atomFont.face - 1);
    std::memcpy(s->atomFont.face, preference->face, n);
    s->atomFont.face[n] = '\0';
  }
}
