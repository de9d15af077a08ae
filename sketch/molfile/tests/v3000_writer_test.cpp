// The V3000 writing engine on a recording binding: line cutting, quoting,
// the blocks written under each option, and written bodies read back by
// the reading engine.
#include "core/memory/small_alloc.h"
#include "sketch/molfile/tests/v3000_fake_binding.h"
#include "sketch/molfile/v3000_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A writing binding with na atoms whose type text the test chooses.
struct Writing : FakeBinding {
  // GetCounts reports these and the iterators below stop at them, so types must hold at least na
  // entries before a write. The bond count stays 0 in these tests.
  int32_t na = 0, nb = 0, nsg = 0, n3d = 0;
  std::vector<std::string> types;
  // Uses the table's encoding: 1 is atom index 0 and -3 is feature index 2, which the writer
  // prints as 1 and O3D.3.
  std::vector<int32_t> basis{1, -3};
  int32_t featureType = -7;
  std::string fieldData;

  // The operations are plain function pointers, so these lambdas capture nothing and find the
  // test's values by casting Of(o) back to Writing.
  Writing() {
    ops.GetCounts = [](CtabV3000Ops* o, int32_t* a, int32_t* b, int32_t* s, int32_t* d) {
      auto* w = static_cast<Writing*>(Of(o));
      *a = w->na;
      *b = w->nb;
      *s = w->nsg;
      *d = w->n3d;
    };
    auto next = [](int32_t count, int32_t previous) { return previous + 1 < count ? previous + 1 : -1; };
    (void)next;
    // Delivers zero-based indices: with na = 1, a previous index of -1 gives 0 and 0 gives -1,
    // which ends the walk. The S-group and feature iterators work alike.
    ops.NextAtom = [](CtabV3000Ops* o, int32_t p) -> int32_t {
      return p + 1 < static_cast<Writing*>(Of(o))->na ? p + 1 : -1;
    };
    ops.NextSgroup = [](CtabV3000Ops* o, int32_t p) -> int32_t {
      return p + 1 < static_cast<Writing*>(Of(o))->nsg ? p + 1 : -1;
    };
    ops.Next3DFeature = [](CtabV3000Ops* o, int32_t p) -> int32_t {
      return p + 1 < static_cast<Writing*>(Of(o))->n3d ? p + 1 : -1;
    };
    ops.GetAtomType = [](CtabV3000Ops* o, int32_t a, char* buffer, int32_t size, char** out, int32_t* allocated) {
      const std::string& t = static_cast<Writing*>(Of(o))->types[a];
      if (static_cast<int32_t>(t.size()) < size) {
        std::memcpy(buffer, t.c_str(), t.size() + 1);
        *out = buffer;
        return 1;
      }
      // Longer than the inline buffer: a block of our own.
      char* block = static_cast<char*>(qelmalloc(static_cast<int32_t>(t.size()) + 1));
      // The 100-character type of the first test comes this way as 101 bytes. The non-zero size
      // reported below tells the engine that the block is allocated and must be released with
      // qelfree.
      std::memcpy(block, t.c_str(), t.size() + 1);
      *out = block;
      *allocated = static_cast<int32_t>(t.size()) + 1;
      return 1;
    };
    ops.GetSgroupType = [](CtabV3000Ops*, int32_t, char* b, int32_t) { std::strcpy(b, "DAT"); };
    ops.GetSgroupParent = [](CtabV3000Ops*, int32_t) { return -1; };
    ops.GetSgroupCompNo = [](CtabV3000Ops*, int32_t) { return -1; };
    ops.GetSgroupFieldData = [](CtabV3000Ops* o, int32_t, char* buffer, int32_t size, char** out, int32_t*) {
      std::snprintf(buffer, static_cast<size_t>(size), "%s", static_cast<Writing*>(Of(o))->fieldData.c_str());
      *out = buffer;
      return 1;
    };
    ops.Get3DType = [](CtabV3000Ops* o, int32_t) { return static_cast<Writing*>(Of(o))->featureType; };
    ops.Get3DBasis = [](CtabV3000Ops* o, int32_t, int32_t* count, int32_t* buffer, int32_t, int32_t** out,
                        int32_t*) {
      auto* w = static_cast<Writing*>(Of(o));
      *count = static_cast<int32_t>(w->basis.size());
      std::copy(w->basis.begin(), w->basis.end(), buffer);
      *out = buffer;
      return 1;
    };
  }
  // The default 0x1E switches on R-groups, S-groups, 3D features and reaction data. Clearing the
  // output first lets one test write several times and index the lines from 0 again.
  int Write(int options = 0x1E) {
    output.clear();
    int error = 0;
    int ok = WriteCtabV3000(&ops, options, &error);
    return ok ? 0 : error;
  }
};

TEST(V3000Writer, LongValueIsCutAfter72AndReadBack) {
  Writing w;
  w.na = 1;
  w.types = {std::string(100, 'X')};
  ASSERT_EQ(w.Write(), 0);
  // The content "1 XXX..." is cut inside the value: no blank from position 7 on.
  const std::string& first = w.output.at(3);
  // The content is 2 + 100 + 8 = 110 characters. With blanks only at 1 and from 102 on,
  // FindV30Break answers 72, and prefix, piece and '-' make 7 + 72 + 1 = 80.
  ASSERT_EQ(first.size(), 80u);
  EXPECT_EQ(first.back(), '-');
  EXPECT_EQ(first.substr(0, 9), "M  V30 1 ");
  for (const std::string& line : w.output) EXPECT_LE(line.size(), 80u) << line;
  FakeBinding r;
  ASSERT_EQ(r.Read(std::vector<std::string>(w.output.begin() + 0, w.output.end())), 0);
  ASSERT_EQ(r.atoms.size(), 1u);
  EXPECT_EQ(r.atoms[0].type, std::string(100, 'X'));
}

TEST(V3000Writer, ContentOf73FitsOneLineAnd74IsCut) {
  // "1 " + type + " 0 0 0 0" is 10 characters around the type.
  for (size_t content : {73u, 74u, 75u}) {
    Writing w;
    w.na = 1;
    // Taking off 10 gives types of 63, 64 and 65 characters; with 63 the line is exactly 7 + 73 =
    // 80 and needs no continuation mark.
    w.types = {std::string(content - 10, 'Q')};
    ASSERT_EQ(w.Write(), 0);
    if (content == 73) {
      EXPECT_EQ(w.output.at(3).size(), 80u);
      EXPECT_EQ(w.output.at(4), "M  V30 END ATOM");
    } else {
      // Cut after the last blank up to position 71: at 70 for 74, at 71
      // itself for 75, so both leave the last two values.
      EXPECT_EQ(w.output.at(3).back(), '-');
      EXPECT_EQ(w.output.at(4), "M  V30 0 0") << content;
    }
  }
}

TEST(V3000Writer, QuotedBlanksAreNeverABreak) {
  Writing w;
  w.na = 1;
  // The value's blanks lie around the cut position; with no blank outside
  // the quotes from position 7 on, the cut falls after 72 characters.
  w.types = {std::string(30, 'a') + " " + std::string(30, 'b') + " " + std::string(30, 'c')};
  ASSERT_EQ(w.Write(), 0);
  // The quoted blanks sit at 33 and 64. Were the quotes ignored, 64 would be taken and the first
  // piece would be 65 characters, not 72.
  std::string content = "1 \"" + w.types[0] + "\" 0 0 0 0";
  EXPECT_EQ(w.output.at(3), "M  V30 " + content.substr(0, 72) + "-");
  FakeBinding r;
  ASSERT_EQ(r.Read(w.output), 0);
  EXPECT_EQ(r.atoms[0].type, w.types[0]);
}

TEST(V3000Writer, Quoting) {
  // A '-' matters only at the end, where it would read as a continuation, so a- is quoted and -a
  // is not. The empty text needs quotes to remain a token at all.
  struct Case {
    const char* text;
    bool quoted;
  } cases[] = {{"", true},     {"C", false},   {"a-", true},  {"-a", false}, {"> 0", true},
               {"a=b", true},  {"a\"b", true}, {"(x", true},  {"NOT[C,N]", false}};
  for (const Case& c : cases) EXPECT_EQ(V30NeedsQuotes(c.text), c.quoted) << c.text;
  std::string line;
  AppendV30Value(line, "say \"hi\"");
  EXPECT_EQ(line, "\"say \"\"hi\"\"\"");
}

TEST(V3000Writer, CountsAndBlocksFollowOptions) {
  Writing w;
  w.nsg = 1;
  w.n3d = 1;
  w.fieldData = "a\nb\n";
  // Both objects exist in the binding, but with their options off they count as 0 and leave no
  // block, only the table's frame, its counts and the end line.
  ASSERT_EQ(w.Write(0), 0);
  EXPECT_EQ(w.output.at(1), "M  V30 COUNTS 0 0 0 0 0");
  EXPECT_EQ(w.output.size(), 4u);
  ASSERT_EQ(w.Write(V30_OPT_SGROUPS | V30_OPT_3D), 0);
  EXPECT_EQ(w.output.at(1), "M  V30 COUNTS 0 0 1 1 0");
  EXPECT_EQ(w.output.at(3), "M  V30 1 -7 0 \"\" 0 0 BASIS=(2 1 O3D.3)");
  // The newline at the end of the text opens a third, empty piece, which is written as a pair of
  // quotes. The S-group follows the 3D block.
  EXPECT_EQ(w.output.at(6), "M  V30 1 DAT 0 FIELDDATA=a FIELDDATA=b FIELDDATA=\"\"");
  EXPECT_EQ(w.output.back(), "M  END");
}

// Asked for R-group blocks, the writer writes them only when the sketch
// holds R-groups: without, one table and no selection of another.
TEST(V3000Writer, RgroupBlocksOnlyWhenThereAreRgroups) {
  Writing w;
  w.na = 1;
  w.types = {"C"};
  for (int has : {0, 1}) {
    w.hasRgroups = has;
    w.selectCalls = 0;
    ASSERT_EQ(w.Write(), 0) << has;
    int tables = 0;
    for (const std::string& line : w.output) tables += line == "M  V30 BEGIN CTAB" ? 1 : 0;
    EXPECT_EQ(tables, 1) << has;
    EXPECT_EQ(w.selectCalls, has) << "the root table is selected only when R-groups follow";
    EXPECT_EQ(w.output.back(), "M  END");
  }
}

TEST(V3000Writer, FeatureWithoutTypeOrBasisFails) {
  Writing w;
  w.n3d = 1;
  w.featureType = 0;
  EXPECT_EQ(w.Write(), V30_ERR_3D);
  // A valid type is put back so that the second failure can come only from the empty basis.
  w.featureType = -7;
  w.basis.clear();
  EXPECT_EQ(w.Write(), V30_ERR_3D);
}

TEST(V3000Writer, RegistryNumberOnlyWhenLarge) {
  Writing w;
  w.ops.GetRegNo = [](CtabV3000Ops*) -> int32_t { return 123456; };
  ASSERT_EQ(w.Write(), 0);
  EXPECT_EQ(w.output.at(1), "M  V30 COUNTS 0 0 0 0 0");
  w.ops.GetRegNo = [](CtabV3000Ops*) -> int32_t { return 1234567; };
  ASSERT_EQ(w.Write(), 0);
  EXPECT_EQ(w.output.at(1), "M  V30 COUNTS 0 0 0 0 0 REGNO=1234567");
}

TEST(V3000Writer, RgroupBlocksWithoutLogicLine) {
  Writing w;
  w.hasRgroups = 1;
  // R-group numbers start at 1 and 0 ends the walk, giving 1, 2, 0. Member indices start at 0 and
  // end with -1: group 1 has member 0, group 2 has members 0 and 1.
  w.ops.NextRgroup = [](CtabV3000Ops*, int32_t p) -> int32_t { return p < 2 ? p + 1 : 0; };
  w.ops.NextRgroupMember = [](CtabV3000Ops*, int32_t r, int32_t p) -> int32_t { return p < r - 1 ? p + 1 : -1; };
  w.ops.GetRLogic = [](CtabV3000Ops*, int32_t r, int32_t* t, int32_t* h, char* b, int32_t, char** out, int32_t*) {
    *t = 0;
    *h = r == 2;
    // The occurrence text is empty for both groups. R1 then has no logic to record and gets no
    // RLOGIC line, while h = 1 alone is enough for R2.
    b[0] = 0;
    *out = b;
    return 1;
  };
  ASSERT_EQ(w.Write(), 0);
  // Root, R1 with one member and no logic, R2 with two members and logic.
  EXPECT_EQ(w.selectCalls, 4);
  EXPECT_EQ(w.output.at(3), "M  V30 BEGIN RGROUP 1");
  EXPECT_EQ(w.output.at(4), "M  V30 BEGIN CTAB");
  int logic = 0;
  for (const std::string& l : w.output) logic += l == "M  V30 RLOGIC 0 1 \"\"";
  EXPECT_EQ(logic, 1);
  FakeBinding r;
  ASSERT_EQ(r.Read(w.output), 0);
  EXPECT_TRUE(r.Called("EndMember 2 1"));
}

TEST(V3000Writer, FailedLineEndsWithFormatError) {
  Writing w;
  w.ops.WriteLine = [](CtabV3000Ops*, const char*) { return 0; };
  EXPECT_EQ(w.Write(), V30_ERR_FORMAT);
}

}  // namespace
