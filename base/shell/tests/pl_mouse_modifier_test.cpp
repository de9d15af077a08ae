// A PL program in the database program asks which modifier keys were held
// at the last mouse press in a form window.
#include "base/shell/tests/base_program.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CTRL answers 1 when the control key was held at the last press, SHIFT
// the same for the shift key.
std::string ModifierProgram() {
  std::string text = "stack 512\nproc MAIN 0 0\n  ret 0\n";
  int number = 1;
  for (auto [name, mask] : {std::pair<const char*, int>{"CTRL", 4}, {"SHIFT", 16}}) {
    std::string no = std::string(name) + "NO";
    text += "proc " + std::string(name) + " " + std::to_string(number++) + " 1 result int 4\n  xres 4098\n  pushi " +
            std::to_string(mask) + "\n  xcall 4098\n  jf " + no + "\n  pushi 1\n  storei 0 -19\n  ret 0\n" + no +
            ":\n  pushi 0\n  storei 0 -19\n  ret 0\n";
  }
  return text;
}

TEST_F(BaseProgramTest, AProgramSeesTheModifierKeysOfTheLastPressInAForm) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  HWND form = Windows()[0]->window;
  std::string error;
  std::vector<uint8_t> bytes = plasm::Assemble(ModifierProgram(), &error);
  ASSERT_FALSE(bytes.empty()) << error;
  ASSERT_EQ(pl::LoadPLProgramFromBytes("mods", bytes.data(), bytes.size()), 1);
  auto press = [&](WPARAM keys) {
    SendMessageA(form, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(200, 200));
    SendMessageA(form, WM_LBUTTONUP, keys, MAKELPARAM(200, 200));
    Pump();
  };
  auto ask = [](const char* routine) {
    int32_t answer = -1;
    EXPECT_EQ(pl::CallPLIntFunctionByName(routine, &answer), 0);
    return answer;
  };
  press(MK_CONTROL);
  EXPECT_EQ(ask("CTRL"), 1);
  EXPECT_EQ(ask("SHIFT"), 0);
  press(MK_SHIFT);
  EXPECT_EQ(ask("CTRL"), 0);
  EXPECT_EQ(ask("SHIFT"), 1);
  press(0);
  EXPECT_EQ(ask("CTRL"), 0);
  EXPECT_EQ(pl::UnloadPLProgram("mods"), 1);
}

}  // namespace
