// Every build of the drawing program has the shipped template pages and
// template tools in the folder the program looks in: "template/" beside
// the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TemplateFolder, TheShippedTemplatesLieBesideTheProgram) {
  std::filesystem::path program(VOKA_DRAW_PROGRAM);
  std::filesystem::path folder = program.parent_path() / "template";
  std::filesystem::path shipped = std::filesystem::path(VOKA_SOURCE_ROOT) / "sketch/tools/templates";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".SKC" && ext != ".skc") continue;
    ++files;
    std::filesystem::path copy = folder / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
    EXPECT_EQ(Bytes(copy), Bytes(entry.path())) << copy;
  }
  EXPECT_GT(files, 10);
}

}  // namespace
