// Only remote databases search in three dimensions, so a local one is never
// told anything; the server remembers the orientation it was last sent, so
// an unchanged orientation is not sent again for every structure box drawn.
#include "base/settings/cfs_settings.h"

#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"

namespace {

int32_t IntSetting(int32_t id) {
  const auto* slot = static_cast<const int32_t*>(GetSettingPtr(id));
  return slot ? *slot : 0;
}

double RealSetting(int32_t id) {
  const auto* slot = static_cast<const double*>(GetSettingPtr(id));
  return slot ? *slot : 0.0;
}

}  // namespace

void GetCFSSettings(CFSSettings* settings) {
  if (!settings) return;
  settings->orientation = IntSetting(kSetOrientHits);
  settings->sprout = IntSetting(kSetSproutHydrogens);
  settings->displacement = IntSetting(kSetMaxAtomDisplace) ? RealSetting(kSetAtomDisplaceVal) : 0.0;
  settings->deviation = IntSetting(kSetMaxRMSDeviation) ? RealSetting(kSetRMSDeviationVal) : 0.0;
}

int32_t CFSSettingsChanged(const CFSSettings& old) {
  CFSSettings now{};
  GetCFSSettings(&now);
  return now.orientation != old.orientation || now.sprout != old.sprout || now.displacement != old.displacement ||
                 now.deviation != old.deviation
             ? 1
             : 0;
}

int32_t SendCFSSettings(int32_t all) {
  if (!DSRemote()) return 0;
  CFSSettings s{};
  GetCFSSettings(&s);
  if (all) {
    if (!DSSendCFSAllDB(s.orientation)) return 0;
    DSSaveCFSOrientAll(s.orientation);
    return 1;
  }
  if (!DSIsCFSok()) return 0;
  if (!DSFormatAndSendCFSCommand(&s.orientation, &s.sprout, &s.displacement, &s.deviation, DSRemoteID())) return 0;
  DSSaveCFSOrient(s.orientation);
  return 1;
}

int32_t SendCFSOrientation(const int32_t* orientation) {
  if (!orientation || !DSRemote() || DSGetCFSOrient() == *orientation) return 0;
  if (!DSSendCFSObjOrientation(*orientation)) return 0;
  DSSaveCFSOrient(*orientation);
  return 1;
}
