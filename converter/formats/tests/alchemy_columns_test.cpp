// Alchemy coordinates are read from fixed columns: nine characters each from
// offsets 11, 20 and 29, so values that fill their field and run into each
// other (as the writer gives -150.5000) keep their signs.
#include <string>

#include "converter/formats/alchemy.h"
#include "test_env.h"

namespace {

class AlchemyColumnsTest : public FormatsTest {};

TEST_F(AlchemyColumnsTest, FullFieldsRunTogether) {
  struct {
    const char* line;
    int32_t x, y, z;
  } cases[] = {
      {"    1 C3   -150.5000-150.2500-120.0000", -1505000, -1502500, -1200000},
      {"    1 C3    150.5000 -50.2500  20.0000", 1505000, -502500, 200000},
      {"    1 C3   -999.9999   0.0000-100.0000", -9999999, 0, -1000000},
  };
  for (const auto& c : cases) {
    std::string text = std::string("    2 ATOMS,     1 BONDS,     0 CHARGES\n") + c.line +
                       "\n    2 C3      0.0000   0.0000   0.0000\n     1    1     2  SINGLE\n";
    MemBuffer b(text);
    ASSERT_TRUE(QvxBufferIsAlchemy(b.get())) << c.line;
    ASSERT_EQ(QvxReadAlchemy(b.get(), 1), 1) << c.line;
    EXPECT_EQ(QvxAtom(1, 1)->x, c.x) << c.line;
    EXPECT_EQ(QvxAtom(1, 1)->y, c.y) << c.line;
    EXPECT_EQ(QvxAtom(1, 1)->z, c.z) << c.line;
  }
}

}  // namespace
