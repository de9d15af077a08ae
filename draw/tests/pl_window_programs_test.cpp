// PL programs in the drawing program: the window intrinsics open and close
// the program's own sketch windows, and the program answers as the
// drawing program.
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "sketch/view/pl_window_table.h"

#include <string>

namespace {

constexpr const char* kProgram = R"(
stack 1024
proc MAIN 0 0
  reserve 12
  ret 0
proc OPENCLOSE 1 1 result int 4
  xres NewSketchWindow
  pushs "From PL"
  xcall NewSketchWindow
  storei 1 1
  xres CloseSketchWindow
  loadi 1 1
  xcall CloseSketchWindow
  storeb 1 5
  loadi 1 1
  storei 0 -19
  ret 0
proc OPENONLY 2 1 result int 4
  xres NewSketchWindow
  pushs "Stays"
  xcall NewSketchWindow
  storei 0 -19
  ret 0
proc APP 3 1 result int 4
  xres GetVOKAApplication
  xcall GetVOKAApplication
  storei 0 -19
  ret 0
)";

class PLWindowPrograms : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    std::string path = Doc("windows.epl"), error;
    ASSERT_TRUE(plasm::AssembleToFile(kProgram, path, &error)) << error;
    ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  }
  int32_t Call(const char* routine) {
    int32_t result = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(routine, &result), 0) << routine;
    return result;
  }
};

TEST_F(PLWindowPrograms, AProgramOpensAndClosesAWindowByItsId) {
  const size_t before = Windows().size();
  int32_t id = Call("OpenClose");
  EXPECT_GE(id, kPLFirstWindowID);
  EXPECT_EQ(PLIDToWindow(id), nullptr) << "closed again";
  EXPECT_EQ(Windows().size(), before);
  int32_t kept = Call("OpenOnly");
  ASSERT_NE(PLIDToWindow(kept), nullptr);
  EXPECT_EQ(TitleOf(PLIDToWindow(kept)), "Stays");
  EXPECT_EQ(Windows().size(), before + 1);
}

TEST_F(PLWindowPrograms, TheProgramAnswersAsTheDrawingProgram) { EXPECT_EQ(Call("App"), 1); }

}  // namespace
