// Custom data through the clipboard, each test with a clipboard of its own.
#include "core/clipboard/custom_data.h"
#include "core/clipboard/data_formats.h"
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test starts with a fresh format table, so the sketch and ctab indices resolve to registered
// formats. Take turns clipboard data into a string for comparison.
class CustomData : public ::testing::Test {
 protected:
  void SetUp() override { QELInitDataFormats(); }
  static std::string Take(uint32_t format, int32_t* length = nullptr) {
    int32_t n = 0;
    HGLOBAL h = QELGetCustomDataFromClipboard(format, &n);
    if (length != nullptr) *length = n;
    if (h == 0) return "<none>";
    // Builds the string from the whole block while it is locked, then frees the block, which
    // belongs to the caller.
    std::string s(static_cast<const char*>(GlobalLock(h)), static_cast<size_t>(n));
    GlobalUnlock(h);
    GlobalFree(h);
    // Cuts at the first zero byte, because the block can be larger than the data and the
    // terminator was put on the clipboard too.
    return s.substr(0, s.find('\0'));
  }
  TempHome home_;
};

TEST_F(CustomData, PutReplacesAndAddKeeps) {
  uint32_t sketch = QELGetDataFormat(kQELDataFormatSketch), ctab = QELGetDataFormat(kQELDataFormatCtab);
  const char packed[] = "packed";
  ASSERT_TRUE(QELPutCustomDataToClipboard(packed, sizeof packed, sketch));
  const char mol[] = "molfile";
  // Added without emptying, so both formats must be readable afterwards.
  ASSERT_TRUE(QELAddCustomDataToClipboard(mol, sizeof mol, ctab));
  EXPECT_TRUE(QELIsDataFormatAvailable(sketch));
  EXPECT_EQ(Take(ctab), "molfile");
  int32_t length = 0;
  EXPECT_EQ(Take(sketch, &length), "packed");
  // Only a lower bound can be checked, as the allocated size may be rounded up.
  EXPECT_GE(length, static_cast<int32_t>(sizeof packed));
  // Text goes through the text clipboard and empties it first.
  const char text[] = "a\nb";
  ASSERT_TRUE(QELPutCustomDataToClipboard(text, sizeof text, CF_TEXT));
  EXPECT_FALSE(QELIsDataFormatAvailable(sketch));
  EXPECT_EQ(Take(CF_TEXT), "a\r\nb");
  // The ctab data went when the text replaced everything, so no block comes back.
  EXPECT_EQ(Take(ctab), "<none>");
  EXPECT_TRUE(QELEmptyClipboard());
  EXPECT_FALSE(QELIsDataFormatAvailable(CF_TEXT));
}

}  // namespace
