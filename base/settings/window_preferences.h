// The structure drawing's window preferences of the database program: the
// atom-map flags that the current form window hands over before its
// structures are drawn.
#pragma once

#include <cstdint>

void SetPreferenceByField_WSET_FLAGS_SHOWMAPS(int32_t on);
void SetPreferenceByField_WSET_FLAGS_SHOWMARKS(int32_t on);
// 0 off, 1 colour, 2 thickened, 3 hash; also the painting's reacting-centre
// mode.
void SetPreferenceByField_WSET_FLAGS_RXNCENTERDISP(int32_t mode);
int32_t GetPreferenceShowMapsForTest();
int32_t GetPreferenceShowMarksForTest();
int32_t GetPreferenceRxnCenterDisplayForTest();
