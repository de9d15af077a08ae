// The prototype atom and the collections of molecules.
#include "pl/host/prototype_atom.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch.h"

namespace pl {
namespace {

class PrototypeTest : public HostIntrinsicTest {
 protected:
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    ClearPrototypeAtom();
    mol_ = CallInt(5006, {});
    c_ = Atom(0);
    n_ = Atom(300);
    int32_t seven = 7;
    Call(5027, {&n_, &seven});
  }
  void TearDown() override {
    ClearPrototypeAtom();
    HostIntrinsicTest::TearDown();
  }
  int32_t Atom(double x) {
    double y = 0, z = 0;
    return CallInt(5013, {&mol_, &x, &y, &z});
  }
  int32_t Proto(int n, int32_t value) {
    int32_t proto = -1;
    return Call(n, {&proto, &value});
  }
  int32_t mol_ = 0, c_ = 0, n_ = 0;
  int32_t proto_ = -1;
};

TEST_F(PrototypeTest, FieldsOfIdMinusOneArePrototypeFields) {
  EXPECT_EQ(CallInt(5026, {&proto_}), 0);
  EXPECT_EQ(CallInt(5125, {&proto_}), -1);
  Proto(5027, 7);
  EXPECT_EQ(CallInt(5026, {&proto_}), 7);
  EXPECT_EQ(Proto(5046, 0), -1);
  EXPECT_EQ(CallInt(5045, {&proto_}), 0);
  Proto(5046, -2);
  EXPECT_EQ(CallInt(5045, {&proto_}), -2);
  EXPECT_EQ(Proto(5046, 9), kArgErrValue);
}

TEST_F(PrototypeTest, EmptyPrototypeCollectsEveryAtom) {
  int32_t col = 4;
  uint8_t bonds = 0;
  EXPECT_EQ(Call(5084, {&mol_, &col, &bonds}), -1);
  EXPECT_EQ(CallInt(5074, {&mol_, &col}), 2);
  ClearPrototypeAtom();
  Proto(5027, 7);
  int32_t other = 5;
  Call(5084, {&mol_, &other, &bonds});
  EXPECT_EQ(CallInt(5074, {&mol_, &other}), 1);
  int32_t k = 1;
  EXPECT_EQ(CallInt(5076, {&mol_, &other, &k}), n_);
  int32_t zero = 0;
  int error = 0;
  EXPECT_EQ(CallInt(5076, {&mol_, &other, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrIndex);
}

TEST_F(PrototypeTest, AppliedMassBecomesEachAtomsOwnIsotope) {
  Proto(5034, 13);
  int32_t col = 1;
  Call(5072, {&mol_, &col});
  EXPECT_EQ(Call(5088, {&mol_, &col}), -1);
  Sketch* s = PLLockSketch(mol_);
  QELGlobalHandle owner = 0;
  int32_t ci = -1, ni = -1;
  ValidSkObjID(c_, &owner, &ci);
  ValidSkObjID(n_, &owner, &ni);
  EXPECT_EQ(SkRec<SkAtom>(s, ci)->msdif, 1);
  EXPECT_EQ(SkRec<SkAtom>(s, ni)->msdif, -1);
  UnlockSketch(s);
  EXPECT_EQ(CallInt(5033, {&c_}), 13);
  EXPECT_EQ(CallInt(5033, {&n_}), 13);
}

TEST_F(PrototypeTest, MassThatDoesNotFitKeepsTheIsotopeAndAppliesTheRest) {
  int32_t thirteen = 13;
  Call(5034, {&c_, &thirteen});
  Proto(5034, 300);
  Proto(5036, -2);
  int32_t col = 1;
  Call(5072, {&mol_, &col});
  EXPECT_EQ(Call(5088, {&mol_, &col}), kArgErrValue);
  EXPECT_EQ(CallInt(5033, {&c_}), 13);
  EXPECT_EQ(CallInt(5035, {&c_}), -2);
  EXPECT_EQ(CallInt(5035, {&n_}), -2);
}

TEST_F(PrototypeTest, NotChangesOnlyTheDestination) {
  int32_t one = 1, two = 2, three = 3;
  Call(5078, {&c_, &one});
  Call(5078, {&c_, &three});
  Call(5078, {&n_, &two});
  EXPECT_EQ(Call(5069, {&mol_, &one, &two}), -1);
  // c: in 1 only (and 3) -> not in 2; n: in neither 1 -> in 2.
  EXPECT_EQ(CallInt(5074, {&mol_, &two}), 1);
  int32_t k = 1;
  EXPECT_EQ(CallInt(5076, {&mol_, &two, &k}), n_);
  EXPECT_EQ(CallInt(5074, {&mol_, &one}), 1);
  EXPECT_EQ(CallInt(5074, {&mol_, &three}), 1);
  int32_t sixteen = 16;
  EXPECT_EQ(Call(5070, {&mol_, &sixteen}), kArgErrCollection);
  // Collection first, then the id, then the type.
  int32_t bad = 999999;
  EXPECT_EQ(Call(5078, {&bad, &sixteen}), kArgErrCollection);
  EXPECT_EQ(Call(5078, {&bad, &one}), kArgErrAtomId);
  EXPECT_EQ(Call(5079, {&c_, &one}), kArgErrObjectType);
}

}  // namespace
}  // namespace pl
