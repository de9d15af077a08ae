/*
 * Checks the functions that work on file names as text: extension patterns looked up by id, adding
 * and replacing extensions, taking paths apart and making them absolute. The tables mix slashes,
 * backslashes and drive prefixes, since each of them ends the directory part.
 */
#include "core/files/file_names.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CoreFileNames, PatternsFromTheStringTable) {
  EXPECT_STREQ(QELGetExtString(30), "*.skc");
  EXPECT_STREQ(QELGetExtString(39), "*.db");
  EXPECT_STREQ(QELGetExtString(55), "*.map");
  // An id without a string gives one blank, not an empty string.
  EXPECT_STREQ(QELGetExtString(999), " ");
}

TEST(CoreFileNames, FixingExtensions) {
  const struct {
    const char* name;
    int32_t id;
    const char* fixed;
  } cases[] = {
      {"name", 30, "name.skc"},          {"name", 40, "name."},
      {"name.txt", 30, "name.txt"},      {"", 30, ""},
      {"a.b/name", 33, "a.b/name.mol"},  {"c:\\x.y\\name", 34, "c:\\x.y\\name.rxn"},
      {"c:name", 37, "c:name.tgf"},      {"name", 999, "name"},
  };
  // An extension is added only where the last part of the path has none: the dots in "a.b/name"
  // and "c:\\x.y\\name" belong to folders. An empty name stays empty, and the unknown id 999 adds
  // nothing.
  for (const auto& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.name);
    QELFixExtension(buffer, c.id);
    EXPECT_STREQ(buffer, c.fixed) << c.name << " " << c.id;
  }
}

TEST(CoreFileNames, TakingPathsApart) {
  const struct {
    const char* path;
    const char* stripped;
    const char* bare;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/a/b/c.skc", "c.skc", "c", "c", "skc"},
      {"C:\\dir\\x.mol", "x.mol", "x", "x", "mol"},
      {"c:x.tar.gz", "x.tar.gz", "x", "x.tar", "gz"},
      {"plain", "plain", "plain", "plain", ""},
      {"/a.b/", "", "", "", ""},
  };
  // The bare name ends at the first dot, the split name at the last: "x.tar.gz" gives "x" from the
  // one, and "x.tar" with "gz" from the other.
  for (const auto& c : cases) {
    char out[MAX_PATH + 1];
    QELStripPath(out, c.path);
    EXPECT_STREQ(out, c.stripped) << c.path;
    QELGetBareFileName(out, c.path);
    EXPECT_STREQ(out, c.bare) << c.path;
    char name[MAX_PATH + 1];
    char extension[MAX_PATH + 1];
    QELSplitFileName(name, extension, c.path);
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(extension, c.extension) << c.path;
  }
  // Both outputs may be null.
  QELSplitFileName(nullptr, nullptr, "/a/b.c");
  char cut[4];
  QELStripPathN(cut, "/x/abcdef", sizeof cut);
  EXPECT_STREQ(cut, "abc");
}

TEST(CoreFileNames, ReplacingExtensions) {
  const struct {
    const char* name;
    const char* extension;
    const char* result;
  } cases[] = {
      {"a.mol", "skc", "a.skc"},
      {"/home/u/.local/file", "skc", "/home/u/.local/file.skc"},
      {"b", "verylongext", "b.verylon"},
      {"x.y.z", "", "x.y."},
  };
  // The new extension is cut to 7 characters, "verylongext" to "verylon". An empty one still
  // leaves the dot, and the dot of ".local" is not taken for an extension.
  for (const auto& c : cases) {
    char out[MAX_PATH + 1];
    QELReplaceExtension(out, c.name, c.extension);
    EXPECT_STREQ(out, c.result) << c.name;
  }
}

TEST(CoreFileNames, Tests) {
  EXPECT_EQ(QELHasWildcard("*.skc"), 1);
  EXPECT_EQ(QELHasWildcard("a?"), 1);
  EXPECT_EQ(QELHasWildcard("a"), 0);
  EXPECT_EQ(QELFilenameHasPath("a/b"), 1);
  EXPECT_EQ(QELFilenameHasPath("a\\b"), 1);
  EXPECT_EQ(QELFilenameHasPath("ab"), 0);
  EXPECT_EQ(QELHasExtension("a.b/c"), 0);
}

TEST(CoreFileNames, FullPathNames) {
  char out[MAX_PATH + 1];
  char current[MAX_PATH + 1];
  GetCurrentDirectory(sizeof current, current);
  QELFullPathName(out, "rel.skc", sizeof out);
  EXPECT_EQ(std::string(out), std::string(current) + "/rel.skc");
  QELFullPathName(out, "", sizeof out);
  EXPECT_STREQ(out, "");
  QELFullPathName(out, "/a/../b", sizeof out);
  EXPECT_STREQ(out, "/b");
}

}  // namespace
