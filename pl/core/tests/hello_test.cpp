// An assembled program runs from start to end and writes to a virtual text
// file on a PL buffer.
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

}  // namespace
}  // namespace pl
