// The value fields of the 3D dialogs: number syntax, validation messages,
// storing texts into features and the default ranges.
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/fields3d.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using query3d_test::Feature;

TEST(Fields3D, NumberSyntax) {
  struct Case {
    const char* text;
    int percent;
    int ok;
    double value;
  };
  // The third column is the expected return value, and the value column counts only where that is
  // 1. A percent sign is accepted, not required, when the percent argument is 1: "12.5" passes
  // either way, "12%" only with it. Blanks around the number are skipped, while an exponent, a
  // second point or anything after the percent sign fails.
  const Case cases[] = {
      {"12", 0, 1, 12},       {" \t-1.5 \r\n", 0, 1, -1.5}, {".5", 0, 1, 0.5},   {"+3", 0, 1, 3},
      {"12%", 1, 1, 12},      {"12.5%", 1, 1, 12.5},        {"12.5", 1, 1, 12.5}, {"12%", 0, 0, 0},
      {"1.2.3", 0, 0, 0},     {"", 0, 0, 0},                {"   ", 1, 0, 0},     {"1e5", 0, 0, 0},
      {"12%5", 1, 0, 0},      {"5%%", 1, 0, 0},             {"-", 0, 0, 0},       {"a1", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A start value that no case expects, so an accepted text that stored nothing would show up.
    double v = -999;
    EXPECT_EQ(Check3DNumberText(c.text, &v, c.percent), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Fields3D, ValidationMessages) {
  struct Case {
    int32_t type;
    const char* value;
    const char* name;
    int32_t message;
  };
  // Message 0 means the texts are accepted. The limit can depend on how a value is written: for
  // type 48 a plain number may reach 100 but a percentage 1000, so "101" fails and "1000%" passes.
  // Ranges may be given in either order, as "5 - 2" shows, and an empty value is fine for types 51
  // and 56 but not for 64.
  const Case cases[] = {
      {48, "50%", "", 0},           {48, "1000%", "", 0},      {48, "1000.5%", "", 1159},
      {48, "-100", "", 0},          {48, "101", "", 1159},     {50, "5%", "", 1166},
      {50, "-5", "", 0},            {51, "", "", 0},           {51, "0", "", 1160},
      {52, "1000", "", 0},          {63, "0.05", "", 1158},    {63, "20", "", 0},
      {64, "", "q", 1157},          {64, "field", "", 1156},   {65, "field", ">1", 0},
      {59, "5 - 2", "", 0},         {59, "0 - 0", "", 1151},   {59, "170 - 190", "", 1152},
      {60, "80 - 95", "", 1153},    {62, "-60 - 60", "", 0},   {62, "-190 - 0", "", 1154},
      {56, "", "", 0},              {57, "1 - 1001", "", 1155}, {56, "abc", "", 1151},
      {56, "1 - 2", "a name that is far longer than thirty", 1165},
      {56, "1 - 2", "thirty characters exactly ok.   ", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Validate3DObjectTexts(c.type, c.value, c.name), c.message)
        << c.type << " '" << c.value << "' '" << c.name << "'";
}

struct Fixture : ::testing::Test {
  SketchHolder s{NewSketch(32)};
  // Has to follow s, because the chain is added to the sketch while the members are being
  // initialised.
  std::vector<int32_t> a = AddChain(s, 4);
  Sk3DObject* R(int32_t i) { return SkRec<Sk3DObject>(s, i); }
};

TEST_F(Fixture, PercentDistancesStoreFractions) {
  int32_t p = Feature(s, kObj3DPointDistance, {a[0], a[1]});
  // The percent sign in the text decides the type: the same item turns into a percent point
  // holding 12.5 / 100 = 0.125, and a plain number below turns it back into a distance point.
  Apply3DValueText(s, p, "12.5%", 1);
  EXPECT_EQ(SkType(s, p), kObj3DPointPercent);
  EXPECT_DOUBLE_EQ(R(p)->distance, 0.125);
  EXPECT_DOUBLE_EQ(R(p)->drawDistance, 0.125);
  Apply3DValueText(s, p, "2", 0);
  EXPECT_EQ(SkType(s, p), kObj3DPointDistance);
  EXPECT_DOUBLE_EQ(R(p)->distance, 2.0);
  char text[32];
  Apply3DValueText(s, p, "50%", 0);
  Format3DValueText(s, p, text, sizeof text);
  EXPECT_STREQ(text, "50%");
}

TEST_F(Fixture, PointOnNormalDirectionFlag) {
  int32_t plane = Feature(s, kObj3DPlanePoint, {a[0], a[1], a[2]});
  int32_t normal = Feature(s, kObj3DNormal, {plane, a[3]});
  int32_t p = Feature(s, kObj3DPointNormal, {normal, a[3]});
  // The flag records that a sign was typed, not that the value is negative: "+5" sets it just as
  // "-5" does, and "5" clears it.
  for (auto [text, flag] : {std::pair{"-5", 1}, {"5", 0}, {"+5", 1}}) {
    Apply3DValueText(s, p, text, 0);
    EXPECT_EQ(R(p)->direction, flag) << text;
  }
}

TEST_F(Fixture, RangesAreOrderedAndDihedralSignsKept) {
  int32_t d = Feature(s, 56, {a[0], a[1]});
  // The ends are stored sorted, so "5 - 2" gives low 2 and high 5. An empty text afterwards clears
  // valueFlag, which leaves the feature without a range.
  Apply3DValueText(s, d, "5 - 2", 1);
  EXPECT_EQ(R(d)->valueFlag, 1);
  EXPECT_DOUBLE_EQ(R(d)->low, 2);
  EXPECT_DOUBLE_EQ(R(d)->high, 5);
  Apply3DValueText(s, d, "", 0);
  EXPECT_EQ(R(d)->valueFlag, 0);
  int32_t h = Feature(s, 62, {a[0], a[1], a[2], a[3]});
  // A sign on either end sets chirality. The dash between the ends does not count, nor does the
  // plus inside the exponent of "1E+2", so the second text clears the flag set by the first.
  for (auto [text, flag] : {std::pair{"-60 - 60", 1}, {"1E+2 - 150", 0}, {"+10 - 20", 1}}) {
    Apply3DValueText(s, h, text, 0);
    EXPECT_EQ(R(h)->chirality, flag) << text;
  }
}

TEST_F(Fixture, EditingARadiusScalesTheDrawingRadius) {
  int32_t e = Feature(s, 63, {a[0], a[2]});
  Apply3DValueText(s, e, "2", 1);
  R(e)->exclusionRadius[1] = 3;
  // The drawing radius keeps its ratio to the edited one: going from 2 to 4 doubles it, from 3 to
  // 6.
  Apply3DValueText(s, e, "4", 0);
  EXPECT_DOUBLE_EQ(R(e)->exclusionRadius[0], 4);
  EXPECT_DOUBLE_EQ(R(e)->exclusionRadius[1], 6);
}

// A value typed with more digits than the field shows comes back in the
// field, and in the feature's label where it has one, rounded to seven
// significant digits in the form of its kind.
TEST_F(Fixture, ValuesShowSevenSignificantDigits) {
  // The plane serves only as the basis of the normal, which the point on a normal below needs in
  // turn.
  int32_t plane = Feature(s, kObj3DPlanePoint, {a[0], a[1], a[2], a[3]});
  int32_t normal = Feature(s, kObj3DNormal, {plane, a[3]});
  // An empty label means the feature shows no value beside it, though its field still does.
  // Leading zeros are not significant digits, so 0.12345678 keeps seven digits after the point.
  // The signed dihedral comes back with a plus on its positive end, even though none was typed
  // there.
  struct Case {
    int32_t item;
    const char* typed;
    const char* shown;
    const char* label;
  } cases[] = {
      {Feature(s, kObj3DPointDistance, {a[0], a[1]}), "1.2345678", "1.234568", ""},
      {Feature(s, kObj3DPointDistance, {a[0], a[1]}), "12.3456789%", "12.34568%", ""},
      {Feature(s, kObj3DPointNormal, {normal, a[3]}), "-1.2345678", "-1.234568", ""},
      {Feature(s, kObj3DLine, {a[0], a[1], a[2]}), "0.12345678", "0.1234568", "0.1234568 \xC5"},
      {Feature(s, 63, {a[0], a[2]}), "2.3456789", "2.345679", ""},
      {Feature(s, 56, {a[0], a[1]}), "1.2345678 - 2.3456789", "1.234568 - 2.345679", "1.234568 - 2.345679 \xC5"},
      {Feature(s, 62, {a[0], a[1], a[2], a[3]}), "-12.345678 - 23.456789", "-12.34568 - +23.45679",
       "-12.34568 - +23.45679 \xB0"},
  };
  for (const Case& c : cases) {
    Apply3DValueText(s, c.item, c.typed, 1);
    char text[64] = {}, name[32] = {}, label[64] = {};
    Format3DValueText(s, c.item, text, sizeof text);
    EXPECT_STREQ(text, c.shown) << c.typed;
    Format3DLabelTexts(s, c.item, name, label);
    EXPECT_STREQ(label, c.label) << c.typed;
  }
}

TEST_F(Fixture, DataFieldsGoToNameAndQuery) {
  int32_t d = Feature(s, kObj3DAtomData, {a[0]});
  Apply3DObjectTexts(s, d, "charge", ">0", 0, 1);
  char name[32], query[64];
  Get3DName(s, d, name, sizeof name);
  Get3DQueryText(s, d, query, sizeof query);
  EXPECT_STREQ(name, "charge");
  EXPECT_STREQ(query, ">0");
  // The query text is cut to the buffer given.
  Get3DQueryText(s, d, query, 2);
  EXPECT_STREQ(query, ">");
}

// The program-wide defaults and the default tolerance built from them.
TEST(Fields3D, DefaultSettingsAndTolerance) {
  // The settings are shared by the whole program, so the test starts from the defaults and
  // restores them at its end.
  Reset3DSettings();
  const Sk3DSettings& set = Get3DSettings();
  EXPECT_EQ(set.rotationIncrement, 0.0);
  EXPECT_EQ(set.allowNonquery, 0);
  char t[48];
  Default3DRangeText(100, 59, t, sizeof t);  // angle delta 10, absolute
  EXPECT_STREQ(t, "90 - 110");
  Default3DRangeText(2, 56, t, sizeof t);  // distance delta 0.5, absolute
  EXPECT_STREQ(t, "1.5 - 2.5");
  Default3DToleranceText(0.237, t, sizeof t);  // 0.5, absolute
  EXPECT_STREQ(t, "0.5");
  // A percentage of the measured value, rounded to hundredths, never
  // below 0.01.
  Get3DSettings().tolerance = {10, 1};
  // Ten percent of 0.237 is 0.0237, which rounds to 0.02. For 0.01 below, the result 0.001 would
  // round to 0 and is raised to 0.01.
  Default3DToleranceText(0.237, t, sizeof t);
  EXPECT_STREQ(t, "0.02");
  Default3DToleranceText(0.01, t, sizeof t);
  EXPECT_STREQ(t, "0.01");
  Reset3DSettings();
}

TEST(Fields3D, DefaultRanges) {
  Reset3DSettings();
  char t[48];
  // The second member selects a percentage: 10 percent of 100 is 10, giving the same range as the
  // absolute delta of 10.
  Get3DSettings().angleDelta = {10, 1};
  Default3DRangeText(100, 59, t, sizeof t);
  EXPECT_STREQ(t, "90 - 110");
  Get3DSettings().angleDelta = {10, 0};
  // 85 + 10 would be 95, but the upper end of a type 60 range stops at 90.
  Default3DRangeText(85, 60, t, sizeof t);
  EXPECT_STREQ(t, "75 - 90");
  // 0.2 - 0.5 is negative, so the lower end of the distance becomes 0.
  Default3DRangeText(0.2, 56, t, sizeof t);
  EXPECT_STREQ(t, "0 - 0.7");
  // The range is built from the size of the dihedral without its sign: 170 - 10 is 160, and 170 +
  // 10 just reaches the limit of 180.
  Default3DRangeText(-170, 62, t, sizeof t);
  EXPECT_STREQ(t, "160 - 180");
  Reset3DSettings();
}

}  // namespace
