// The configuration of double bonds between the formats: which double bonds
// can have one, which a line notation left open, and the '/' and '\' marks
// that give a drawing's configuration in a line notation.
#pragma once

#include <cstdint>
#include <vector>

namespace fyfmt {

// Double bonds that can be E or Z (acyclic or in a ring of eight atoms or
// more, which Findring has numbered): each end has one or two other
// neighbours and, where two, they differ (so not a =CH2 nor an
// isopropylidene end); allenes and their like are left out.
std::vector<int> StereoDoubleBonds(int16_t slot);

// After a line notation is read: a stereo double bond without a mark at
// both of its ends has no configuration, and is flagged so ("either"), so
// that the layout the clean gives it is not taken for one.
int FlagUnmarkedDoubleBonds(int16_t slot);

// Stereo double bonds flagged as of unknown configuration.
std::vector<int> EitherDoubleBonds(int16_t slot);

// Direction marks from the 2-D layout for every stereo double bond that is
// not flagged "either" and whose neighbours lie clearly off its line, set
// in the bonds' `db_marks` (bit 1 '/', bit 0 '\', as written from `atom1`
// to `atom2`) on single bonds that `markable` allows (indexed by bond
// number; a ring-closure bond written as a digit carries no mark). Where
// the marks of conjugated double bonds cannot all agree, the later double
// bond is left without. Returns the double bonds given marks.
int MarksFromLayout(int16_t slot, const std::vector<char>& markable);

}  // namespace fyfmt
