// The three-dimensional search settings a remote database keeps for its
// searches: how hits are oriented, whether hydrogens sprout, and the two
// tolerances. They live in the settings store; these calls hand them to the
// server when the user changed them.
#pragma once

#include <cstdint>

struct CFSSettings {
  int32_t orientation;   // 1202, orient hits
  int32_t sprout;        // 305
  double displacement;   // 308, 0 when 306 is off
  double deviation;      // 309, 0 when 307 is off
};

// The settings as the store holds them now (zeros without a store).
void GetCFSSettings(CFSSettings* settings);
// 1 when the store's settings differ from the old ones.
int32_t CFSSettingsChanged(const CFSSettings& old);
// Sends the settings when the current database is remote: with all set to
// every open database, else to the current one when it can search in three
// dimensions. 1 when they were sent.
int32_t SendCFSSettings(int32_t all);
// Sends a changed orientation to the current remote database; 1 when sent.
int32_t SendCFSOrientation(const int32_t* orientation);
