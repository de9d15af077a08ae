// The standard bond length is one for the process, and many of the
// program's own paths set it (a grid applied, a settings file or a sketch
// window's grid read). Each test starts from the program's default, so that
// the tests pass alone, together and in any order.
#include "sketch/view/grid.h"

#include <gtest/gtest.h>

namespace {

class ProcessDefaults : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { SetStdBondLength(0); }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessDefaults);
  return true;
}();

}  // namespace
