// An assembled program runs from start to end and writes to a virtual text
// file on a PL buffer.
#include "pl/core/intrinsic_calls.h"
#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_file_services.h"
#include "pl/core/pl_resources.h"
#include "pl/core/pl_types.h"
#include "pl/core/tests/pl_test_support.h"

namespace pl {
namespace {

class HelloTest : public PLTest {};

TEST_F(HelloTest, WritesHelloAnd42ToAVirtualTextFile) {
  const char* program = R"(
stack 1024
proc MAIN 0 0
  reserve 8              ; globals: buffer id at 17, file at 21
  xres CreateBuffer
  pushi 64
  xcall CreateBuffer
  storei 0 1
  loadi 0 1
  pushi 0
  pushs "w"
  lea 0 5
  xcall OpenVirtualTextFile
  loadi 0 5
  selfile
  pushs "Hello"
  writes 255
  pushi 42
  writei 5
  writeln
  endio
  lea 0 5
  xcall CloseVirtualFile
  ret 0
)";
  ASSERT_EQ(Load("hello.epl", program), 1);
  EXPECT_EQ(BufferText(kFirstBufferId), "Hello   42\n");
  EXPECT_TRUE(PLMessageBoxLog().empty());
  EXPECT_EQ(PLGetLastError().id, 0);
}

// A real written with the largest precision is longer than a written
// text may be: the file gets its first 255 characters.
TEST_F(HelloTest, AWrittenRealIsCutTo255Characters) {
  const char* program = R"(
stack 1024
proc MAIN 0 0
  reserve 8              ; globals: buffer id at 17, file at 21
  xres CreateBuffer
  pushi 1024
  xcall CreateBuffer
  storei 0 1
  loadi 0 1
  pushi 0
  pushs "w"
  lea 0 5
  xcall OpenVirtualTextFile
  loadi 0 5
  selfile
  pushr 1.0
  writer 0 255
  writeln
  endio
  lea 0 5
  xcall CloseVirtualFile
  ret 0
)";
  ASSERT_EQ(Load("long.epl", program), 1);
  EXPECT_EQ(BufferText(kFirstBufferId), "1." + std::string(253, '0') + "\n");
}

}  // namespace
}  // namespace pl

namespace pl {
namespace {

TEST_F(HelloTest, DescriptorResourcesAreTheTable) {
  for (const IntrinsicGroup& g : BuiltinIntrinsicGroups()) {
    // The lists of the other program are its own resources.
    if (!PLHostCarriesGroup(g.resourceType)) continue;
    std::vector<uint8_t> resource = LoadPLCustomResource(g.resourceType, g.resourceId);
    EXPECT_EQ(resource, BuildIntrinsicArgList(g.resourceType, g.resourceId)) << g.resourceType;
    EXPECT_EQ(resource.size(), 8u + 9u * static_cast<size_t>(g.count)) << g.resourceType;
  }
  // Every row fits the eight argument slots and uses valid codes.
  for (const IntrinsicDescriptor& d : BuiltinIntrinsicDescriptors()) {
    for (int i = 0; i < 9; ++i) {
      EXPECT_NE(d.codes[i], 6) << d.name;
      EXPECT_LE(d.codes[i], i < 8 ? 11 : 5) << d.name;
      // A string by reference always follows its capacity.
      if (i < 8 && d.codes[i] == kArgStrRef) {
        ASSERT_GT(i, 0) << d.name;
        EXPECT_EQ(d.codes[i - 1], kArgInt) << d.name;
      }
    }
  }
}

TEST_F(HelloTest, StartupDirectoryFromTheProfile) {
  EXPECT_EQ(GetPLStartupDir(0), PLGetDirStr(90) + "drwstart/");
  PLSetProfileStringForTest("VOKA/PL", "DrawPLStartup", "/opt/plstart");
  EXPECT_EQ(GetPLStartupDir(0), "/opt/plstart/");
  PLSetProfileStringForTest("VOKA/PL", "DrawPLStartup", "C:\\voka\\start\\");
  EXPECT_EQ(GetPLStartupDir(0), "C:/voka/start/");
  PLSetProfileStringForTest("VOKA/PL", "DrawPLStartup", "");
  EXPECT_EQ(PLRecallMouseModifierState(4), 0u);
}

}  // namespace
}  // namespace pl
