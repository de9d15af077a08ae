// The preference object old forms are upgraded by: its bytes parsed with
// their checks, and the structure display it gives by mode.
#include "base/forms/form_preference.h"
#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Builds preference bytes by hand, parses them and applies the result to a structure's display
// options. The bytes hold the mode at 0, the bond length as a double at 2, the atom size at 10 and
// the face from 12, cut at 32 bytes. Parsing answers 1 or 0, and the tests upgrade only from a
// preference that parsed, or from a null one.
std::vector<uint8_t> Preference(int16_t mode, double length, int16_t size, const char* face) {
  std::vector<uint8_t> b(kPreferenceBytes, 0);
  voka::PutLE16(b.data(), static_cast<uint16_t>(mode));
  uint64_t raw = 0;
  std::memcpy(&raw, &length, sizeof raw);
  voka::PutLE64(b.data() + 2, raw);
  voka::PutLE16(b.data() + 10, static_cast<uint16_t>(size));
  std::memcpy(b.data() + 12, face, std::min<size_t>(std::strlen(face), 32));
  return b;
}

TEST(FormPreference, BytesAreCheckedBeforeTheyCount) {
  FormPreference p{};
  std::vector<uint8_t> good = Preference(2, 250.9, 140, "Times New Roman");
  ASSERT_EQ(ParseFormPreference(good.data(), static_cast<int32_t>(good.size()), &p), 1);
  EXPECT_EQ(p.mode, 2);
  EXPECT_EQ(p.atomSize, 140);
  EXPECT_STREQ(p.face, "Times New Roman");
  EXPECT_EQ(ParseFormPreference(good.data(), kPreferenceBytes - 1, &p), 0) << "short";
  std::vector<uint8_t> huge = Preference(0, 1e300, 120, "Arial");
  EXPECT_EQ(ParseFormPreference(huge.data(), kPreferenceBytes, &p), 0) << "no box draws that length";
  // NaN compares false with every bound, so a plain "too large" test would let it through; it has
  // to be refused as well.
  std::vector<uint8_t> nan = Preference(0, std::nan(""), 120, "Arial");
  EXPECT_EQ(ParseFormPreference(nan.data(), kPreferenceBytes, &p), 0);
  // A face filling all 32 bytes keeps what the form font holds.
  std::vector<uint8_t> longFace = Preference(0, 200, 120, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  // The 32 letters leave no zero byte in the field. Parsing still succeeds, and the upgrade cuts
  // the name to the font's face array less one byte for the ending zero.
  ASSERT_EQ(ParseFormPreference(longFace.data(), kPreferenceBytes, &p), 1);
  StructureDisplayOptions s{};
  UpgradeStructureDisplay(&s, 9, &p);
  EXPECT_EQ(std::strlen(s.atomFont.face), sizeof s.atomFont.face - 1);
}

TEST(FormPreference, ModeGivesTheBondScaleOfAnOldForm) {
  struct Case {
    int16_t mode;
    int32_t type;
    int32_t scale, length, size;
  } cases[] = {
      {0, 9, 2, 250, 140},   // default bond length from the preference
      {2, 10, 3, 250, 140},  // as drawn
      {1, 15, 1, 180, 120},  // any other mode: the defaults
      {0, 4, 7, 77, 99},     // not a structure field: untouched
  };
  for (const Case& c : cases) {
    // The length 250.9 is expected as 250 below: the fraction is dropped, not rounded.
    std::vector<uint8_t> b = Preference(c.mode, 250.9, 140, "Courier");
    FormPreference p{};
    ASSERT_EQ(ParseFormPreference(b.data(), kPreferenceBytes, &p), 1);
    StructureDisplayOptions s{};
    // 7, 77 and 99 differ from the results expected for the structure types, so a field left
    // unwritten shows up, and type 4 must keep all three.
    s.bondScale = 7;
    s.bondLength = 77;
    s.atomFont.size = 99;
    UpgradeStructureDisplay(&s, c.type, &p);
    EXPECT_EQ(s.bondScale, c.scale) << c.mode << " " << c.type;
    EXPECT_EQ(s.bondLength, c.length) << c.mode << " " << c.type;
    EXPECT_EQ(s.atomFont.size, c.size) << c.mode << " " << c.type;
    EXPECT_STREQ(s.atomFont.face, c.type == 4 ? "" : "Courier");
  }
  StructureDisplayOptions none{};
  // Without a preference the scale, length and size are those of the "any other mode" case: 1, 180
  // and 120.
  UpgradeStructureDisplay(&none, 9, nullptr);
  EXPECT_EQ(none.bondScale, 1);
  EXPECT_EQ(none.bondLength, 180);
  EXPECT_EQ(none.atomFont.size, 120);
}

}  // namespace
