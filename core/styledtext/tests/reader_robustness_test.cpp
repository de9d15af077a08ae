// Outside input: random and mutated serialised forms and RTF never crash the
// readers (the Debug build runs them under the address sanitizer), and a
// form that reads never claims more bytes than were given.
#include "core/styledtext/edit_text_layout.h"
#include "core/styledtext/edit_text_rtf.h"
#include "core/styledtext/tests/styled_text_fixture.h"

#include <random>
#include <string>
#include <vector>

namespace styledtext_test {
namespace {

// Overwrites one to four bytes of a good form and also cuts the length given to the reader, from
// nothing up to the full size. A form may be refused, but one that is accepted must then stand
// conversion, layout and restyling as well, since a bad count or index may show up only there.
TEST_F(StyledText, MutatedSerialisedFormsAreReadSafely) {
  EditTextHandle h = Make("CH3 and (NH4)2");
  // The second style gives the form more than one font entry, so changes can hit the font table
  // and the references to it.
  QELEditTextRestyleRange(h, 4, 7, "Times", 240, kEditTextBold, kEditTextBold);
  std::vector<uint8_t> good(size_t(QELEditTextByteCount(h)));
  QELEditTextWriteToBuffer(h, good.data());
  // The fixed seed makes a failing round come up again in the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes(good);
    for (int k = 0; k < 1 + round % 4; ++k)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    int32_t available = static_cast<int32_t>(random() % (bytes.size() + 1));
    // Starting at -1 shows that a refusing reader really stores 0.
    int32_t consumed = -1;
    EditTextHandle back = QELEditTextReadFromBuffer(bytes.data(), available, &consumed);
    if (back == 0) {
      EXPECT_EQ(consumed, 0);
      continue;
    }
    EXPECT_LE(consumed, available);
    char plain[256];
    QELEditTextToStr(back, plain, sizeof plain);
    EditTextContext* c = OpenEditTextContext(back, 0, nullptr, 0, 1);
    EditTextLineHeight(c, 0);
    CloseEditTextContext(c);
    QELEditTextRestyleFromHdl(back, "Arial", 100, kEditTextItalic, kEditTextItalic);
    QELEditTextDelete(back);
  }
}

TEST_F(StyledText, RandomRtfIsReadSafely) {
  // With these letters random text often forms control words such as \b, \fs, \dn and \mac,
  // besides braces and cut hex escapes.
  const std::string alphabet = "{}\\'abfsmpdnuc0123456789 ;\n\r\xE9";
  std::mt19937 random(11);
  for (int round = 0; round < 500; ++round) {
    std::string rtf;
    size_t n = random() % 200;
    for (size_t i = 0; i < n; ++i) rtf.push_back(alphabet[random() % alphabet.size()]);
    FILE* f = std::tmpfile();
    std::fwrite(rtf.data(), 1, rtf.size(), f);
    std::rewind(f);
    EditTextHandle h = QELEditTextReadRtf(f, nullptr);
    std::fclose(f);
    // Even an empty or senseless stream must yield a text, not 0.
    ASSERT_NE(h, 0u);
    char plain[512];
    QELEditTextToStr(h, plain, sizeof plain);
    QELEditTextDelete(h);
  }
}

}  // namespace
}  // namespace styledtext_test
