/*
 * Checks that a file is replaced only when its new content was written in full. The tested
 * function gives a temporary path to a writer callback, and the callback's result decides whether
 * the target is replaced or keeps its old content. Each case sets up a target, runs one write, and
 * then looks at the result, the content, the mode and the leftovers.
 */
#include "core/files/replacing_write.h"

#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int WriteText(const char* path, const char* text) {
  FILE* f = VokaFileOpen(path, "w");
  if (f == nullptr) return 0;
  std::fputs(text, f);
  // Buffered text may reach the disk only on closing, so the result of fclose counts as part of
  // the write.
  return std::fclose(f) == 0;
}

// Every way a replacing write ends: the file it leaves, its mode, and no
// temporary file behind.
TEST(ReplacingWrite, ReplacesWholeKeepsTheModeAndRefusesAReadOnlyFile) {
  TempHome home;
  std::string folder = home.Folder("replacing");
  const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  struct Case {
    const char* name;
    bool exists;
    fs::perms mode;
    bool writerSucceeds;
    ReplacingWrite expected;
    const char* left;
  } cases[] = {
      {"new.mol", false, fs::perms::none, true, ReplacingWrite::kWritten, "new"},
      {"kept-mode.mol", true, shared, true, ReplacingWrite::kWritten, "new"},
      {"writer-failed.mol", true, shared, false, ReplacingWrite::kFailed, "old"},
      {"read-only.mol", true, readOnly, true, ReplacingWrite::kReadOnly, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder + "/" + c.name;
    if (c.exists) {
      std::ofstream(path) << "old";
      // Set after the content is written, since a read-only file might not open for writing.
      fs::permissions(path, c.mode);
    }
    bool ran = false;
    ReplacingWrite result = QELWriteReplacing(path, [&](const char* temporary) {
      ran = true;
      // The text is written even where the writer then reports failure, so "old" in the target
      // shows that the report is obeyed, not merely that nothing was written.
      return WriteText(temporary, "new") && c.writerSucceeds;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(ran, c.expected != ReplacingWrite::kReadOnly) << "a read-only file is refused before writing";
    EXPECT_EQ(Read(path), c.left);
    if (c.exists) {
      EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, c.mode);
    }
    EXPECT_FALSE(fs::exists(path + ".voka-save"));
    // A refused file must still be read-only afterwards.
    EXPECT_EQ(QELIsReadOnlyFile(path.c_str()), c.expected == ReplacingWrite::kReadOnly ? 1 : 0);
  }
  EXPECT_EQ(QELIsReadOnlyFile((folder + "/missing.mol").c_str()), 0);
  EXPECT_EQ(QELIsReadOnlyFile(folder.c_str()), 0) << "a folder is no file";
}

}  // namespace
