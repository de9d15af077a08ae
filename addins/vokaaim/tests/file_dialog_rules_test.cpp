// The pattern and filter rules of the Open and Save intrinsics.
#include "addins/vokaaim/file_dialog_rules.h"

#include <gtest/gtest.h>

namespace vokaaim {
namespace {

TEST(FileDialogRules, InitialIndexDefaultExtensionAndTheChosenPairsExtension) {
  EXPECT_FALSE(UsableFilePattern("txt", "Text|*.txt||"));
  EXPECT_FALSE(UsableFilePattern("*.txt", ""));
  EXPECT_TRUE(UsableFilePattern("*.txt", "Text|*.txt||"));
  EXPECT_EQ(DefaultExtension("*.txt"), "txt");
  EXPECT_EQ(DefaultExtension("*"), "");

  const char* two = "Text files|*.txt|Log files|*.LOG||";
  struct Case {
    const char* pattern;
    const char* filter;
    int index;
  } cases[] = {{"*.txt", "Text|*.txt||", 1}, {"*.log", two, 2}, {"*.txt", two, 1}, {"*.dat", two, 1},
               {"*.txt", "Text|*.txt", 1},   {"*.txt", "|", 1}};
  for (const Case& c : cases) EXPECT_EQ(InitialFilterIndex(c.pattern, c.filter), c.index) << c.pattern << c.filter;

  // A log name saved with the text pair gets the text extension.
  EXPECT_EQ(SaveExtensionFor("/home/u/run.log", "log", two, 1), "/home/u/run.txt");
  EXPECT_EQ(SaveExtensionFor("/home/u/run.LOG", "log", two, 2), "/home/u/run.LOG");
  EXPECT_EQ(SaveExtensionFor("/home/u/run.dat", "log", two, 1), "/home/u/run.dat");
  EXPECT_EQ(SaveExtensionFor("/home/u.d/run", "d", two, 1), "/home/u.d/run");
  EXPECT_EQ(SaveExtensionFor("C:\\x\\DRAWINFO.txt", "txt", "Text|*.txt||", 1), "C:\\x\\DRAWINFO.txt");
  EXPECT_EQ(SaveExtensionFor("a.txt", "txt", "Text|*.txt||", 7), "a.txt");
  // All Files keeps the name the dialog gave: no file named "a.*".
  EXPECT_EQ(SaveExtensionFor("/home/u/a.txt", "txt", "Text|*.txt|All Files (*.*)|*.*||", 2), "/home/u/a.txt");
}

}  // namespace
}  // namespace vokaaim
