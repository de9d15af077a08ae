// 3D features in the program's own sketch files, binary and text: names,
// ranges and drawing distances come back as the program wrote them, a
// drawing distance equal to the distance is not written, and a name too
// long for a feature comes back as no name. A molfile carries a named
// distance and an exclusion sphere through its 3D block.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_links.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Adds 3D features to the ring sketch under item 0 of the fixture's window, saves the document,
// opens the file in a window and looks the features up again. The parameterised test runs once per
// sketch file form, with the precision each form keeps in its case; the molfile test stands apart
// because it uses other features and checks their basis. Items are found by type while walking the
// sketch tree, so neither test relies on item numbers surviving the trip.
struct FileCase {
  const char* name;
  int32_t type;
  const char* file;
  double low;  // the range bound as the form keeps it
  double tolerance;
};

class Query3DFile : public BenzeneWindowTest, public ::testing::WithParamInterface<FileCase> {};
class Query3DMolfile : public BenzeneWindowTest {};

// Holds copies of the values read from a reopened feature, so the checks can run after the sketch
// access has ended.
struct Seen {
  int32_t type;
  std::string name;
  double low, high, distance, drawDistance;
};

TEST_P(Query3DFile, FeaturesComeBackAsWritten) {
  const FileCase& c = GetParam();
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(ring, nullptr);
    std::vector<int32_t> a = query3d_test::ItemsOfType(ring, kObjAtom);
    ASSERT_GE(a.size(), 3u);
    int32_t distance = query3d_test::Feature(ring, 56, {a[0], a[1]});
    ASSERT_GE(distance, 0);
    auto* r = SkRec<Sk3DObject>(ring, distance);
    // Has more digits than the text form keeps: there it must come back as 1.23457, and the
    // unrounded number would miss the 1e-9 tolerance by far. The binary case allows 1e-7 around
    // 1.2345679.
    r->low = 1.23456789;
    r->high = 2.5;
    r->valueFlag = 1;
    Set3DName(ring, distance, "d1");
    int32_t same = query3d_test::Feature(ring, kObj3DPointDistance, {a[0], a[1]});
    int32_t apart = query3d_test::Feature(ring, kObj3DPointDistance, {a[1], a[2]});
    ASSERT_GE(same, 0);
    ASSERT_GE(apart, 0);
    // Distance and drawing distance are equal here, so the text file must hold no drawing distance
    // entry for this feature; the next one, 1.5 against 2, must have one.
    SkRec<Sk3DObject>(ring, same)->distance = SkRec<Sk3DObject>(ring, same)->drawDistance = 1.5;
    SkRec<Sk3DObject>(ring, apart)->distance = 1.5;
    SkRec<Sk3DObject>(ring, apart)->drawDistance = 2;
    int32_t centroid = query3d_test::Feature(ring, kObj3DCentroid, {a[0], a[1], a[2]});
    ASSERT_GE(centroid, 0);
    // This name has 34 characters, over the limit of 30, so it is written out but must read back
    // empty.
    Set3DName(ring, centroid, "a-name-of-thirty-five-characters-x");
  });
  std::string file = Doc(c.file);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    // The save call gets a writable, terminated copy of the path instead of the string's own
    // buffer.
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, c.type), 1);
  });
  if (c.type == kFileTypeTgf) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string t = text.str();
    size_t first = t.find("$3D_point_ddist:");
    ASSERT_NE(first, std::string::npos);
    // Searching again just past the first hit proves that the entry occurs exactly once.
    EXPECT_EQ(t.find("$3D_point_ddist:", first + 1), std::string::npos) << "only the feature drawn apart";
    EXPECT_NE(t.find("a-name-of-thirty-five-characters-x"), std::string::npos) << "the long name is written";
  }
  QELWindowRecord* opened = OpenFileInWindow(file.c_str(), c.type);
  ASSERT_NE(opened, nullptr);
  std::vector<Seen> seen;
  WithSketchWindow(opened, [&](SketchWindowData* d) {
    // A std::function lets the lambda call itself for child sketches. The null test in the loop
    // condition ends the recursion at items without one.
    std::function<void(Sketch*)> walk = [&](Sketch* s) {
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type >= kObjFirst3D && s->items[i].type <= kObjLast3D) {
          auto* r = SkRec<Sk3DObject>(s, i);
          char name[64] = {};
          Get3DName(s, i, name, sizeof name);
          seen.push_back({s->items[i].type, name, r->low, r->high, r->distance, r->drawDistance});
        }
        walk(GetObjChildSketch(s, i));
      }
    };
    walk(d->sketch);
  });
  // One distance, two point distances and one centroid.
  ASSERT_EQ(seen.size(), 4u);
  int points = 0;
  for (const Seen& f : seen) {
    if (f.type == 56) {
      EXPECT_EQ(f.name, "d1");
      EXPECT_NEAR(f.low, c.low, c.tolerance);
      EXPECT_DOUBLE_EQ(f.high, 2.5);
    } else if (f.type == kObj3DPointDistance) {
      EXPECT_DOUBLE_EQ(f.distance, 1.5);
      // The sum encodes which drawing distances were seen, in either order: 1.5 adds 1, 2 adds 10
      // and anything else adds 100. One of each gives 11, while two equal ones would give 2 or 20.
      points += f.drawDistance == 1.5 ? 1 : (f.drawDistance == 2 ? 10 : 100);
    } else {
      EXPECT_EQ(f.type, kObj3DCentroid);
      EXPECT_EQ(f.name, "") << "a name over 30 characters is dropped";
    }
  }
  EXPECT_EQ(points, 11) << "one drawn at its distance, one apart";
}

INSTANTIATE_TEST_SUITE_P(Forms, Query3DFile,
                         ::testing::Values(FileCase{"Binary", kFileTypeSketch, "features.skc", 1.2345679, 1e-7},
                                           FileCase{"Text", kFileTypeTgf, "features.tgf", 1.23457, 1e-9}),
                         [](const ::testing::TestParamInfo<FileCase>& i) { return i.param.name; });

// Saved as a molfile and opened again, a named distance and an exclusion
// sphere centred on one ring atom and listing two more come back with their
// name, range and basis; the file carries them in its 3D block.
TEST_F(Query3DMolfile, FeaturesComeBackFromTheMolfile) {
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    ASSERT_NE(ring, nullptr);
    std::vector<int32_t> a = query3d_test::ItemsOfType(ring, kObjAtom);
    // The features below use atoms up to a[5], so the ring needs six.
    ASSERT_GE(a.size(), 6u);
    int32_t distance = query3d_test::Feature(ring, 56, {a[0], a[1]});
    ASSERT_GE(distance, 0);
    // Both bounds are exact in binary and short in decimal, so they can be compared without a
    // tolerance after passing through text.
    SkRec<Sk3DObject>(ring, distance)->low = 1.25;
    SkRec<Sk3DObject>(ring, distance)->high = 2.5;
    SkRec<Sk3DObject>(ring, distance)->valueFlag = 1;  // a range is given
    Set3DName(ring, distance, "d1");
    // The centre comes first in the list, followed by the two listed atoms.
    ASSERT_GE(query3d_test::Feature(ring, 63, {a[2], a[4], a[5]}), 0);
  });
  std::string file = Doc("features.mol");
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, kFileTypeMolfile), 1);
  });
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("M  $3D"), std::string::npos) << text.str();
  QELWindowRecord* opened = OpenFileInWindow(file.c_str(), kFileTypeMolfile);
  ASSERT_NE(opened, nullptr);
  // The checks inside the walk run only for features that are found, so these counts are what
  // makes a lost or doubled feature fail the test.
  int distances = 0, spheres = 0;
  WithSketchWindow(opened, [&](SketchWindowData* d) {
    std::function<void(Sketch*)> walk = [&](Sketch* s) {
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
        if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
        if (s->items[i].type == 56) {
          ++distances;
          char name[64] = {};
          Get3DName(s, i, name, sizeof name);
          EXPECT_STREQ(name, "d1");
          EXPECT_DOUBLE_EQ(SkRec<Sk3DObject>(s, i)->low, 1.25);
          EXPECT_DOUBLE_EQ(SkRec<Sk3DObject>(s, i)->high, 2.5);
          EXPECT_EQ(Get3DBasisList(s, i).size(), 2u);
        } else if (s->items[i].type == 63) {
          ++spheres;
          std::vector<int32_t> basis = Get3DBasisList(s, i);
          ASSERT_EQ(basis.size(), 3u);
          // Basis entries are item indices in the sketch that holds the feature, hence the lookup
          // in s and not in the top sketch.
          for (int32_t b : basis) EXPECT_EQ(s->items[b].type, kObjAtom);
        }
        walk(GetObjChildSketch(s, i));
      }
    };
    walk(d->sketch);
  });
  EXPECT_EQ(distances, 1);
  EXPECT_EQ(spheres, 1);
}

}  // namespace
