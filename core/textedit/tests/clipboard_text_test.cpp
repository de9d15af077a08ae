/*
 * Checks how text passes between the clipboard and global memory blocks: the length limit, the
 * empty clipboard and the line ends. Put fills the clipboard through the platform calls alone, so
 * reading is tested apart from QELCopyTextToClipboard. Read copies a block into a string and
 * leaves the block to its caller, which frees it.
 */
#include "core/files/tests/temp_home.h"
#include "core/memory/mem_convert.h"
#include "core/textedit/clipboard_text.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test has a clipboard of its own under its settings root.
class ClipboardText : public ::testing::Test {
 protected:
  void Put(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char* p = static_cast<char*>(GlobalLock(h));
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    // The clipboard owns the block from here on, so it is not freed.
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }
  static std::string Read(QELGlobalHandle h) {
    std::string s(static_cast<const char*>(QELGlobalLock(h)));
    QELGlobalUnlock(h);
    return s;
  }
  TempHome home_;
};

TEST_F(ClipboardText, LongTextsAreCutAt32000Bytes) {
  Put(std::string(50000, 'x'));
  ASSERT_TRUE(QELClipboardHasText());
  QELGlobalHandle h = QELGetClipboardText();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Read(h).size(), 32000u);
  qelGlobalFree(h);
  Put("short");
  h = QELGetClipboardText();
  EXPECT_EQ(Read(h), "short");
  qelGlobalFree(h);
}

TEST_F(ClipboardText, NoTextGivesNothing) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(QELClipboardHasText());
  EXPECT_EQ(QELGetClipboardText(), 0u);
}

TEST_F(ClipboardText, CopiedLineEndsBecomePairs) {
  const char text[] = "a\r\nb\nc\rd\n";
  // The length leaves out the closing null: 9 bytes go in. The pair after a stays, and the lone \n
  // or \r after b, c and d each become a pair, so 12 come back.
  QELGlobalHandle block = qelBufferToGlobalHandle(text, int32_t(sizeof text - 1));
  ASSERT_TRUE(QELCopyTextToClipboard(block));
  QELGlobalHandle back = QELGetClipboardText();
  EXPECT_EQ(Read(back), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(Read(block), text);  // the caller's block is unchanged
  qelGlobalFree(back);
  qelGlobalFree(block);
}

}  // namespace
