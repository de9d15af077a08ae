// The form-defaults file "baseform.cfg": the defaults, round trips with
// fonts, colours and header and footer texts, and bad files.
#include "base/settings/settings_files.h"
#include "base/settings/tests/settings_fixture.h"
#include "core/styledtext/edit_text.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks that form defaults keep their values through a save and a load, and that wrong or damaged
// files leave a usable record. Expected texts are compared as plain strings, where a zero handle
// reads "(none)" and so differs from a text that is present but empty. Each record under test
// frees its own texts at the end of its scope. Damaged input is put into the test's own Windows
// directory and read from there, while round trips first write a file and then read it into a
// second record. Fonts, colours and numbers are compared id by id; texts are checked apart,
// because their handles differ between two records.
std::string TextOf(EditTextHandle text) {
  if (text == 0) return "(none)";
  char buffer[256] = {};
  QELEditTextToStr(text, buffer, sizeof buffer);
  return buffer;
}

// A record that owns its texts for the time of a test.
struct Defaults {
  FormDefaults r{};
  // The defaults already include texts, such as the centre header, so the record owns handles from
  // the start.
  Defaults() { SetDefaultFormDefaults(&r); }
  ~Defaults() {
    // Goes over the whole array, so texts that a test or a read put into the record are freed too.
    // A zero handle means no text.
    for (HeaderFooterEntry& e : r.headerFooter)
      if (e.text != 0) QELEditTextDelete(e.text);
  }
  // A copy would hold the same text handles, and both destructors would delete them.
  Defaults(const Defaults&) = delete;
  Defaults& operator=(const Defaults&) = delete;
};

// The plain values (everything but the texts) that differ, one id each.
std::string PlainDifferences(FormDefaults* a, FormDefaults* b) {
  std::string out;
  for (int32_t id : SettingIds(1)) {
    SettingKind kind = GetSettingKind(id);
    if (kind == kSettingKindText) continue;
    size_t size = kind == kSettingKindFont ? sizeof(FormFont) : sizeof(int32_t);
    // Compares raw bytes, so for a font the bytes after the end of the face name count as well.
    // Fonts set by a test should therefore start zeroed, as FormFont f{} does below.
    if (std::memcmp(GetFormDefaultPtr(a, id), GetFormDefaultPtr(b, id), size) != 0) out += std::to_string(id) + " ";
  }
  return out;
}

class FormDefaultsFile : public SettingsTest {
 protected:
  int Read(FormDefaults* r, const std::string& text) {
    Put(windows_ + "baseform.cfg", text);
    return ReadFormDefaultsFile(r, "baseform.cfg", kQELDirWindows);
  }
};

TEST_F(FormDefaultsFile, TheDefaults) {
  Defaults d;
  const FormDefaults& r = d.r;
  for (const FormFont* f : {&r.textFont, &r.labelFont, &r.dataFont, &r.atomFont}) {
    EXPECT_STREQ(f->face, "Arial");
    EXPECT_EQ(f->size, 120);
    // 63 is 0x3F, the six lowest bits set.
    EXPECT_EQ(f->styleMask, 63);
    EXPECT_EQ(f->style, 0);
  }
  EXPECT_EQ(r.labelAlign, 0x110);
  EXPECT_EQ(r.dataAlign, 0x220);
  EXPECT_EQ(r.queryHilite, 0xFF0000u);
  EXPECT_EQ(r.hydrogenLabel, -1);
  EXPECT_EQ(r.leftMargin, 540);
  EXPECT_EQ(r.topMargin, 720);
  EXPECT_EQ(r.vInterForm, 180);
  // The order is that of the headerFooter index: left, centre and right header, then left, centre
  // and right footer. The &[...] marks are stored as written and not replaced here.
  const char* texts[] = {"(none)", "&[Database Name]", "(none)", "(none)", "Page &[Page]", "(none)"};
  for (int i = 0; i < kHeaderFooterCount; ++i) {
    EXPECT_EQ(TextOf(r.headerFooter[i].text), texts[i]) << i;
    EXPECT_EQ(r.headerFooter[i].color, 0u) << i;
  }
  EXPECT_EQ(QELEditTextGetAlign(r.headerFooter[kCenterHeader].text), 18u);
  EXPECT_EQ(QELEditTextGetFlags(r.headerFooter[kCenterHeader].text), 0x8400u);
}

TEST_F(FormDefaultsFile, EveryValueRoundTrips) {
  Defaults d;
  FormDefaults& r = d.r;
  int32_t n = 0;
  for (int32_t id : SettingIds(1)) {
    SettingKind kind = GetSettingKind(id);
    if (kind == kSettingKindFont) {
      FormFont f{};
      // Quotes and a final backslash test the quoting of face names, as the backslash comes right
      // before the closing quote. With a four-digit id the name has 13 characters, well below the
      // 31 that a face can keep.
      std::snprintf(f.face, sizeof f.face, "Face \"%d\" \\", id);
      // Fonts with neighbouring ids get different sizes, so a swap would show: 1214 % 7 is 3,
      // which gives 83.
      f.size = 80 + id % 7;
      f.style = 0x21;
      f.styleMask = 63;
      SetFormDefault(&r, id, &f);
    } else if (kind == kSettingKindColor) {
      // The three low bytes stand in the ratio 1:2:3, so exchanged colour parts would show. The
      // factor is at most 49 and 3 * 49 is 147, so no byte carries into the next. A factor of 5
      // gives 0x050A0F.
      uint32_t c = 0x010203u * static_cast<uint32_t>(id % 50);
      SetFormDefault(&r, id, &c);
    } else if (kind != kSettingKindText) {
      // n is already raised when the value is formed, so the values run -6, 3002, -8, 3004 and so
      // on. No two settings share one, and an entry bound to the wrong id shows up.
      int32_t v = (n++ % 2) ? 3000 + n : -5 - n;
      SetFormDefault(&r, id, &v);
    }
  }
  // Braces and backslashes are control characters in RTF, the form in which texts are saved, so
  // they have to be escaped on writing and restored on reading.
  HeaderFooterEntry left{QELEditTextFromStr("Left {odd} \\ text", nullptr, 0, 0), 0x0000FFu};
  QELEditTextSetAlign(left.text, 4);
  SetFormDefault(&r, kSetLeftHeader, &left);
  // SetFormDefault takes the handle over and clears the caller's copy. The record now owns the
  // text, and its destructor deletes it.
  EXPECT_EQ(left.text, 0u);
  HeaderFooterEntry foot{QELEditTextFromStr("Two\nlines", nullptr, 0, 0), 0x00FF00u};
  SetFormDefault(&r, kSetRightFooter, &foot);

  ASSERT_EQ(WriteFormDefaultsFile(&r, "round.cfg", kQELDirWindows), 1);
  const std::string text = Get(windows_ + "round.cfg");
  EXPECT_EQ(text.substr(0, 14), "baseformv2.0\n\n");
  // The end entry is -1 with a blank after it and no line end.
  EXPECT_EQ(text.substr(text.size() - 4), "\n-1 ");

  Defaults back;
  ASSERT_EQ(ReadFormDefaultsFile(&back.r, "round.cfg", kQELDirWindows), 1);
  EXPECT_EQ(PlainDifferences(&r, &back.r), "");
  // 1214 is the id of atomFont. Spelling the name out shows that the value really was set, which
  // two equal records alone would not prove.
  EXPECT_STREQ(back.r.atomFont.face, "Face \"1214\" \\");
  const char* texts[] = {"Left {odd} \\ text", "&[Database Name]", "(none)", "(none)", "Page &[Page]", "Two\nlines"};
  for (int i = 0; i < kHeaderFooterCount; ++i) {
    EXPECT_EQ(TextOf(back.r.headerFooter[i].text), texts[i]) << i;
    EXPECT_EQ(back.r.headerFooter[i].color, r.headerFooter[i].color) << i;
  }
  EXPECT_EQ(QELEditTextGetAlign(back.r.headerFooter[kLeftHeader].text), 4u);
  EXPECT_EQ(QELEditTextGetFlags(back.r.headerFooter[kLeftHeader].text), 0x8400u);
}

TEST_F(FormDefaultsFile, AnEmptyHeaderIsLeftOutAndReadsAsItsDefault) {
  Defaults d;
  // The colour is given without a text, to show that it is lost together with the entry.
  HeaderFooterEntry none{0, 0x123456u};
  SetFormDefault(&d.r, kSetCenterHeader, &none);
  ASSERT_EQ(d.r.headerFooter[kCenterHeader].text, 0u);
  ASSERT_EQ(WriteFormDefaultsFile(&d.r, "baseform.cfg", kQELDirWindows), 1);
  const std::string text = Get(windows_ + "baseform.cfg");
  EXPECT_EQ(text.find("$CenterHeader"), std::string::npos);
  EXPECT_EQ(text.find("$LeftHeader"), std::string::npos);
  // The last number is the alignment, 18, and the RTF starts on a line of its own.
  EXPECT_NE(text.find("\n$CenterFooter 0 0 0 18 \n{\\rtf1"), std::string::npos) << text;

  Defaults back;
  ASSERT_EQ(ReadFormDefaultsFile(&back.r, "baseform.cfg", kQELDirWindows), 1);
  // An emptied header does not survive a save: with no entry in the file, the reader leaves the
  // default text in place, and colour 0 instead of 0x123456.
  EXPECT_EQ(TextOf(back.r.headerFooter[kCenterHeader].text), "&[Database Name]");
  EXPECT_EQ(back.r.headerFooter[kCenterHeader].color, 0u);
}

TEST_F(FormDefaultsFile, AWrongFirstLineIsReportedAndKeepsTheDefaults) {
  // The first line has to match as a whole: the settings file's own first line and one extra
  // character are both refused.
  for (const char* text : {"", "vokabasev2.0\n\n$Sides 5 ", "baseformv2.00\n\n$Sides 5 ", "\n"}) {
    Defaults r;
    r.r.sides = 9;
    // The count runs on across the cases, so only its growth by one is checked.
    const int shown = VokaMessageBoxHeadlessCount();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Read(&r.r, text), 0) << text;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("VOKA/Base is reading a wrong settings file."), std::string::npos) << said;
    EXPECT_EQ(VokaMessageBoxHeadlessCount(), shown + 1);
    // Three outcomes can be told apart: 9 would mean an untouched record, 5 that the entries were
    // read in spite of the first line, and 0 is the default.
    EXPECT_EQ(r.r.sides, 0) << text;
  }
  // No file at all: the defaults, and 1.
  Defaults r;
  r.r.sides = 9;
  // A missing file counts as success here, while ReadSettingsFile answers 0 for one.
  EXPECT_EQ(ReadFormDefaultsFile(&r.r, "nofile.cfg", kQELDirWindows), 1);
  EXPECT_EQ(r.r.sides, 0);
}

TEST_F(FormDefaultsFile, DamagedEntriesReadWithoutHarm) {
  const std::string longFace(300, 'F');
  struct Case {
    const char* what;
    std::string entries;
    const char* face;    // of $AtomFont
    int32_t sides;       // 1101
    const char* centre;  // text of the centre header
  };
  // An open quote or an open RTF group takes in the rest of the file, so the $Sides entry after it
  // is lost and sides stays 0. The unclosed RTF even shows "$Sides 4 " as part of its text,
  // without the line break, since RTF ignores raw line ends. A header with its numbers but no text
  // becomes an empty text, not "(none)", while one without numbers keeps the default.
  const Case cases[] = {
      {"a face longer than 31 characters keeps 31", "$AtomFont \"" + longFace + "\" 100 1 $Sides 3 ",
       "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 3, "&[Database Name]"},
      {"a font without its numbers", "$AtomFont \"Times\" ", "Arial", 0, "&[Database Name]"},
      {"a face never closed", "$AtomFont \"Times 120 0 $Sides 3 ", "Arial", 0, "&[Database Name]"},
      {"a header whose text never comes", "$CenterHeader 1 2 3 18 ", "Arial", 0, ""},
      {"a header without its numbers", "$Sides 2 $CenterHeader", "Arial", 2, "&[Database Name]"},
      {"a header whose RTF never closes", "$CenterHeader 0 0 0 18 \n{\\rtf1 \\plain Open text\n$Sides 4 ", "Arial", 0,
       "Open text$Sides 4 "},
      {"a header with plain text for RTF", "$CenterHeader 0 0 0 18 \nplain words\n", "Arial", 0, "plain words"},
  };
  for (const Case& c : cases) {
    Defaults r;
    // Damage in the entries does not change the answer, which stays 1 once the first line is
    // right.
    EXPECT_EQ(Read(&r.r, "baseformv2.0\n\n" + c.entries), 1) << c.what;
    EXPECT_STREQ(r.r.atomFont.face, c.face) << c.what;
    EXPECT_EQ(r.r.sides, c.sides) << c.what;
    EXPECT_EQ(TextOf(r.r.headerFooter[kCenterHeader].text), c.centre) << c.what;
  }
}

}  // namespace
