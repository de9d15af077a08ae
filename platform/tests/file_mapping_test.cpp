// Named memory blocks of the process: found by name, kept while a handle or
// view is open, and never read past their size.
#include "platform/file_mapping.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FileMapping, ANameFindsTheBlockUntilTheLastHandleAndViewGo) {
  size_t before = VokaFileMappingCount();
  HANDLE made = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "VokaTestBlock");
  ASSERT_NE(made, 0u);
  char* view = static_cast<char*>(MapViewOfFile(made, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  strcpy(view, "fifteen chars..");
  // Making the name again opens the same block at its own size.
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "VokaTestBlock");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(VokaFileMappingSize(again), 16u);
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(made));
  // The view keeps it alive.
  HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, "VokaTestBlock");
  ASSERT_NE(opened, 0u);
  const char* read = static_cast<const char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  EXPECT_STREQ(read, "fifteen chars..");
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 8, 9), nullptr);  // beyond the end
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 16, 0), nullptr);
  EXPECT_TRUE(UnmapViewOfFile(read));
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(opened));
  EXPECT_EQ(VokaFileMappingCount(), before);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "VokaTestBlock"), 0u);
  EXPECT_FALSE(CloseHandle(opened));
}

TEST(FileMapping, OnlyPagingFileBlocksOfASizeAreMade) {
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "VokaEmpty"), 0u);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 1, 0, "VokaHuge"), 0u);
  EXPECT_EQ(CreateFileMappingA(5, nullptr, PAGE_READWRITE, 0, 4, "VokaFile"), 0u);
  EXPECT_EQ(VokaFileMappingSize(0), 0u);
}

}  // namespace
