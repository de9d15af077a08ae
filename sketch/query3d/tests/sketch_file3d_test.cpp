// 3D features through the sketch file: values survive a write and read,
// and features whose basis cannot stand are dropped and counted.
#include "core/files/tests/temp_home.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using query3d_test::Feature;

// Every live 3D feature of the tree with its sketch.
std::vector<std::pair<Sketch*, int32_t>> FeaturesOf(Sketch* s) {
  // An item index means something only within its own sketch, so each one is returned with the
  // sketch it belongs to. A null sketch gives an empty list.
  std::vector<std::pair<Sketch*, int32_t>> out;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (Is3DFeature(s, i)) out.push_back({s, i});
    if (Sketch* c = GetObjChildSketch(s, i))
      for (auto f : FeaturesOf(c)) out.push_back(f);
  }
  return out;
}

// The binary form, through memory. The packed buffer belongs to this function and is freed whether
// or not unpacking succeeds. The caller owns the returned sketch, which is null when either half
// fails.
Sketch* RoundTrip(Sketch* s) {
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  if (!p) return nullptr;
  Sketch* r = UnpackSketchFromBuffer(p, n);
  qelfree(p);
  return r;
}

TEST(SketchFile3D, ValuesSurviveAWriteAndRead) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 4);
  int32_t d = Feature(s, 56, {a[0], a[3]});
  auto* r = SkRec<Sk3DObject>(s, d);
  r->valueFlag = 1;
  // Has more digits than single precision can hold, so the loss shows up when it is read back.
  r->low = 1.23456789;
  r->high = 2.5;
  Set3DName(s, d, "span");
  int32_t p = Feature(s, kObj3DPointDistance, {a[0], a[1]});
  SkRec<Sk3DObject>(s, p)->distance = SkRec<Sk3DObject>(s, p)->drawDistance = 1.5;
  SketchHolder back(RoundTrip(s));
  ASSERT_NE(back.s, nullptr);
  // The count is taken straight after the read. Here it must be 0, since both features rest on
  // atoms alone.
  EXPECT_EQ(GetSketch3DDroppedCountForTest(), 0);
  auto f = FeaturesOf(back);
  ASSERT_EQ(f.size(), 2u);
  for (auto [sk, i] : f) {
    auto* q = SkRec<Sk3DObject>(sk, i);
    std::vector<int32_t> list = Get3DBasisList(sk, i);
    ASSERT_EQ(list.size(), 2u);
    // Basis entries are item indices, and these may differ in the sketch read back. Checking the
    // type shows that they still lead to atoms.
    for (int32_t e : list) EXPECT_EQ(SkType(sk, e), kObjAtom);
    if (SkType(sk, i) == 56) {
      EXPECT_NEAR(q->low, 1.2345679, 1e-6);  // single precision
      EXPECT_EQ(q->valueFlag, 1);
      char name[32];
      Get3DName(sk, i, name, sizeof name);
      EXPECT_STREQ(name, "span");
    } else {
      // 1.5 is exact even in single precision, so strict equality holds whatever width the file
      // uses.
      EXPECT_DOUBLE_EQ(q->distance, 1.5);
      EXPECT_DOUBLE_EQ(q->drawDistance, 1.5);
    }
  }
}

// A name longer than the reader's 30 characters reads back as no name, in
// the binary form and in the text form alike; 30 characters come back whole.
TEST(SketchFile3D, ANameTooLongForTheReaderIsDroppedInBothForms) {
  const std::string thirty(30, 'n');
  const std::string longer = thirty + "x";
  TempHome home;
  // Runs four cases: 30 and 31 characters, each in the binary and the text form.
  for (bool text : {false, true}) {
    for (const std::string& name : {thirty, longer}) {
      SketchHolder s(NewSketch(32));
      auto a = AddChain(s, 2);
      int32_t d = Feature(s, kObj3DPointDistance, {a[0], a[1]});
      Set3DName(s, d, name.c_str());
      std::string path = home.path() + "/named.tgf";
      if (text) {
        ASSERT_EQ(WriteSketchText(s, path.c_str()), 1);
      }
      SketchHolder back(text ? ReadSketchText(path.c_str()) : RoundTrip(s));
      ASSERT_NE(back.s, nullptr);
      auto f = FeaturesOf(back);
      ASSERT_EQ(f.size(), 1u);
      // Larger than the longer name with its end mark, so a missing name cannot be blamed on this
      // buffer.
      char read[64];
      Get3DName(f[0].first, f[0].second, read, sizeof read);
      EXPECT_STREQ(read, name.size() <= 30 ? name.c_str() : "") << (text ? "text" : "binary");
    }
  }
}

// Every value record of a feature comes back in both forms: the drawing
// distance and drawing radius when they differ from the distance and the
// radius, and the flags, the marker scale and the query.
TEST(SketchFile3D, EveryValueRecordSurvivesInBothForms) {
  // The distances, radii, scale and limits used here are all exact in binary, so they can be
  // compared strictly in both forms.
  TempHome home;
  for (bool text : {false, true}) {
    SketchHolder s(NewSketch(32));
    auto a = AddChain(s, 4);
    int32_t p = Feature(s, kObj3DPointDistance, {a[0], a[1]});
    auto* rp = SkRec<Sk3DObject>(s, p);
    rp->distance = 1.5;
    // Differs from the distance on purpose: a reader that filled one value from the other would
    // pass if they were equal. The two radii below differ for the same reason.
    rp->drawDistance = 0.75;
    rp->markerScale = 0.5;
    int32_t e = Feature(s, 63, {a[2], a[3]});
    auto* re = SkRec<Sk3DObject>(s, e);
    re->exclusionRadius[0] = 2.5;
    re->exclusionRadius[1] = 1.25;
    re->ignore = 1;
    int32_t d = Feature(s, 62, {a[0], a[1], a[2], a[3]});
    auto* rd = SkRec<Sk3DObject>(s, d);
    rd->valueFlag = 1;
    rd->low = -60;
    rd->high = 60;
    rd->chirality = 1;
    int32_t q = Feature(s, kObj3DAtomData, {a[3]});
    Set3DQueryText(s, q, ">0");
    Set3DName(s, q, "charge");
    std::string path = home.path() + "/values.tgf";
    if (text) {
      ASSERT_EQ(WriteSketchText(s, path.c_str()), 1);
    }
    SketchHolder back(text ? ReadSketchText(path.c_str()) : RoundTrip(s));
    ASSERT_NE(back.s, nullptr);
    // The expectations sit inside the loop, so a feature lost on the way would simply not be
    // checked. Counting the four kinds turns such a loss into a failure.
    int seen = 0;
    for (auto [sk, i] : FeaturesOf(back)) {
      auto* r = SkRec<Sk3DObject>(sk, i);
      switch (SkType(sk, i)) {
        case kObj3DPointDistance:
          EXPECT_DOUBLE_EQ(r->distance, 1.5) << text;
          EXPECT_DOUBLE_EQ(r->drawDistance, 0.75) << text;
          EXPECT_DOUBLE_EQ(r->markerScale, 0.5) << text;
          ++seen;
          break;
        case 63:
          EXPECT_DOUBLE_EQ(r->exclusionRadius[0], 2.5) << text;
          EXPECT_DOUBLE_EQ(r->exclusionRadius[1], 1.25) << text;
          EXPECT_EQ(r->ignore, 1) << text;
          ++seen;
          break;
        case 62:
          EXPECT_EQ(r->valueFlag, 1) << text;
          EXPECT_DOUBLE_EQ(r->low, -60) << text;
          EXPECT_DOUBLE_EQ(r->high, 60) << text;
          EXPECT_EQ(r->chirality, 1) << text;
          ++seen;
          break;
        case kObj3DAtomData: {
          char query[64], name[32];
          Get3DQueryText(sk, i, query, sizeof query);
          Get3DName(sk, i, name, sizeof name);
          EXPECT_STREQ(query, ">0") << text;
          EXPECT_STREQ(name, "charge") << text;
          ++seen;
          break;
        }
        default: break;
      }
    }
    EXPECT_EQ(seen, 4) << text;
  }
}

// Builds a loop of two centroids, p resting on q and q on p, next to one that rests on atoms only.
// Neither p nor q can be placed first, so both are dropped and the count is 2, while the
// independent centroid comes through with its three atoms.
TEST(SketchFile3D, FeaturesRestingOnEachOtherAreDroppedAndCounted) {
  SketchHolder s(NewSketch(32));
  auto a = AddChain(s, 3);
  int32_t keep = Feature(s, kObj3DCentroid, {a[0], a[1], a[2]});
  int32_t p = Feature(s, kObj3DCentroid, {a[0], a[1]});
  int32_t q = Feature(s, kObj3DCentroid, {a[2], p});
  // The loop has to be closed afterwards: q doesn't exist yet when p is made, so p starts on two
  // atoms and one of its entries is then pointed at q.
  Set3DBasis(s, p, 2, q);
  ASSERT_GE(keep, 0);
  SketchHolder back(RoundTrip(s));
  ASSERT_NE(back.s, nullptr);
  EXPECT_EQ(GetSketch3DDroppedCountForTest(), 2);
  auto f = FeaturesOf(back);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(Get3DBasisList(f[0].first, f[0].second).size(), 3u);
}

}  // namespace
