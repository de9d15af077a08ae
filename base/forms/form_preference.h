// The database's form preference object (type 999, "PREF"): how forms of
// version 2 and below drew structures. Only the upgrade of such forms
// reads it.
//
// Its bytes, little-endian: mode word (int16) at 0, bond length (float64)
// at 2, atom font size in decipoints (int16) at 10, atom font face (32
// bytes, NUL-padded) at 12; 44 bytes in all.
#pragma once

#include <cstdint>

#include "base/forms/box_record.h"

constexpr int32_t kPreferenceObjType = 999;
constexpr char kPreferenceObjName[] = "PREF";
constexpr int32_t kPreferenceBytes = 44;

struct FormPreference {
  int32_t mode;
  double bondLength;
  int32_t atomSize;
  char face[kFaceNameMax + 1];
};

// 1 and the record when the bytes hold a whole preference with a usable
// bond length; 0 otherwise.
int ParseFormPreference(const uint8_t* bytes, int32_t size, FormPreference* out);
// The current database's preference object; 0 when there is none (no
// database, no object, or bytes that do not parse).
int ReadFormPreference(FormPreference* out);
// The structure display of an old form's box or column bound to a field of
// that type: by the preference when given (modes 0 and 2 keep its bond
// length and atom size, with bond scale 2 and 3), else bond scale 1, bond
// length 180 and atom size 120; the face is the preference's.
void UpgradeStructureDisplay(StructureDisplayOptions* s, int32_t fieldType, const FormPreference* preference);
