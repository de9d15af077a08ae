// An attachment point set by a PL program is drawn as the menu's is: the
// atom gets its arrowheads.
#include "pl/host/tests/chem_intrinsic_fixture.h"
#include "sketch/model/obj_accessors.h"

namespace pl {
namespace {

TEST_F(ChemIntrinsicsTest, AnAttachmentPointGetsItsArrowheads) {
  int32_t mol = CallInt(5006, {});
  int32_t a = Atom(mol, 0);
  Atom(mol, 1.5);
  Sketch* s = nullptr;
  int32_t item = Item(a, &s);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetObjArrowStyle(s, item), 0);
  UnlockSketch(s);
  int32_t two = 2;
  Call(5064, {&a, &two});
  EXPECT_EQ(CallInt(5063, {&a}), 2);
  item = Item(a, &s);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(GetObjArrowStyle(s, item), 0);
  UnlockSketch(s);
}

}  // namespace
}  // namespace pl
