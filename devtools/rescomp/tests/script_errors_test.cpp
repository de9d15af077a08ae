// Bad scripts stop the compiler with the position and a precise message.
#include "devtools/rescomp/tests/script_test_support.h"

namespace rescomp {
namespace {

// Pairs one script with the whole message it must stop with. The table below feeds its rows to a
// single parameterised test that compares the text exactly, so rewording a message in the compiler
// means changing its row here.
struct BadScript {
  const char* script;
  const char* error;
};

const BadScript kBadScripts[] = {
    {"1 RCDATA\nBEGIN\n  \"abc\nEND\n", "test.rc:3: unterminated string"},
    {"STRINGTABLE\nBEGIN\n  IDS_X \"a\"\nEND\n", "test.rc:3: unknown name 'IDS_X' (not #defined)"},
    {"STRINGTABLE\nBEGIN\n  5 \"a\"\n  5 \"b\"\nEND\n",
     "test.rc:4: string 5 is already defined at test.rc:3"},
    {"1 RCDATA { 1 }\n\n1 RCDATA { 2 }\n",
     "test.rc:3: resource 1 of type 10 is already defined at test.rc:1"},
    {"\"A\" MENU { MENUITEM \"x\", 1 }\n\"a\" MENU { MENUITEM \"y\", 2 }\n",
     "test.rc:2: resource \"a\" of type 4 is already defined at test.rc:1"},
    {"STRINGTABLE { 70000 \"a\" }", "test.rc:1: string id 70000 is outside 0..65535"},
    {"1 RCDATA\nBEGIN\n  1, 2,\n  70000\nEND\n", "test.rc:4: 70000 does not fit in a WORD"},
    {"1 RCDATA { BYTE 256 }", "test.rc:1: 256 does not fit in a BYTE"},
    {"1 RCDATA { 1.5 }", "test.rc:1: a fractional number needs FLOAT or DOUBLE before it"},
    {"1 RCDATA { 1 / 0 }", "test.rc:1: division by zero"},
    {"1 RCDATA { PADDED(3, \"rect\") }", "test.rc:1: text of 4 bytes does not fit in a field of 3"},
    {"\n#include \"nope.h\"\n", "test.rc:2: cannot find include file \"nope.h\""},
    {"STRINGTABLE { 1 \"\xce\xa9\" }",
     "test.rc:1: character U+03A9 is not valid UTF-8 or has no code page 1252 form"},
    {"STRINGTABLE { 1 \"\xff\" }",
     "test.rc:1: character U+00FF is not valid UTF-8 or has no code page 1252 form"},
    {"STRINGTABLE { 1 \"\\q\" }", "test.rc:1: unknown escape \\q"},
    {"1 VERSIONINFO\n", "test.rc:1: resource statement VERSIONINFO is not supported"},
    {"1 MENUEX {}", "test.rc:1: resource statement MENUEX is not supported"},
    {"#ifdef X\n1 RCDATA { 1 }\n", "test.rc:1: #if without #endif"},
    {"\n#else\n", "test.rc:2: #else without #if"},
    {"#if 1\n#else\n#else\n#endif\n", "test.rc:3: #else without #if"},
    {"#foo\n", "test.rc:1: unknown directive #foo"},
    {"#error stop here\n", "test.rc:1: #error stop here"},
    {"/* open\n\n", "test.rc:1: unterminated comment"},
    {"1 MENU\nBEGIN\nEND\n", "test.rc:3: menu has no items"},
    {"1 MENU { POPUP \"&File\" { } }", "test.rc:1: popup \"&File\" has no items"},
    {"1 MENU { MENUITEM \"x\" 5 }", "test.rc:1: expected ',' after the menu item text, found '5'"},
    {"1 MENU {\n MENUITEM \"x\", 1\n", "test.rc:2: missing END of MENU"},
    {"1 ACCELERATORS\nBEGIN\n  \"a\", 1, SHIFT\nEND\n",
     "test.rc:3: SHIFT and CONTROL need VIRTKEY"},
    {"1 ACCELERATORS { \"ab\", 1 }",
     "test.rc:1: an accelerator key string holds one character or ^ and a letter"},
    {"1 ACCELERATORS { }", "test.rc:1: accelerator table has no entries"},
    {"1 ACCELERATORS { VK_F1, 1, VIRTKEY, WIBBLE }",
     "test.rc:1: unknown accelerator option 'WIBBLE'"},
    {"1 DIALOG 0, 0, 10, 10\nSTYLE DS_SETFONT\nBEGIN\nEND\n",
     "test.rc:1: DIALOG style has DS_SETFONT but no FONT statement"},
    {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTONISH \"x\", 1, 0, 0, 1, 1\nEND\n",
     "test.rc:3: unknown control 'BUTTONISH'"},
    {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 0, 0, 1\nEND\n",
     "test.rc:4: expected ',' after width, found 'END'"},
    {"1 DIALOG 0, 0, 40000, 10 { }", "test.rc:1: width 40000 is outside -32768..32767"},
    {"1 DIALOG 0, 0, 10, 10, 5 { }", "test.rc:1: a help id needs DIALOGEX"},
    {"1 DIALOG 0, 0, 10, 10\nWIBBLE 3\n{ }", "test.rc:2: unknown DIALOG statement 'WIBBLE'"},
    {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "test.rc:3: missing END of STRINGTABLE"},
    {"1 BITMAP \"missing.bmp\"", "test.rc:1: cannot open \"missing.bmp\""},
    {"1 RCDATA \"missing.bin\"", "test.rc:1: cannot open \"missing.bin\""},
    {"1 ICON 5", "test.rc:1: ICON needs a file name in quotes"},
    {"1 6 { 1 }",
     "test.rc:1: resource type 6 is written by STRINGTABLE, ICON or CURSOR statements"},
    {"1 RCDATA { ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
     "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
     "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((( }",
     "test.rc:1: expression nested too deeply"},
    {"1 RCDATA { 1 ` }", "test.rc:1: unexpected character '`'"},
    {"1 RCDATA { 0x }", "test.rc:1: malformed number '0x'"},
    {"1 RCDATA { 099 }", "test.rc:1: malformed number '099'"},
    {"1 RCDATA { 0x100000000 }", "test.rc:1: number too large '0x100000000'"},
    {"1", "test.rc:1: expected a resource type after 1, found end of file"},
    {"\"\" RCDATA { 1 }", "test.rc:1: resource name is an empty string"},
    {"\"#70000\" RCDATA { 1 }", "test.rc:1: resource name #70000 does not fit in 16 bits"},
};

// Adds the parameter to the existing fixture through WithParamInterface. TestWithParam would bring
// in a second Test base class, and the plain TEST_F cases below still need ScriptTest without a
// parameter.
class ScriptErrors : public ScriptTest, public ::testing::WithParamInterface<BadScript> {};

// The script is printed on failure because the case name holds nothing but a row number.
TEST_P(ScriptErrors, StopWithPositionAndMessage) {
  EXPECT_EQ(Error(GetParam().script), GetParam().error) << GetParam().script;
}

// Test names may hold only letters, digits and underscores, so rows are named by index, not by
// script. The index starts at 0, so the third row is Case2, and a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors, ::testing::ValuesIn(kBadScripts),
                         [](const ::testing::TestParamInfo<BadScript>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(ScriptTest, ErrorsInHeadersNameTheHeader) {
  Write("ids.h", "#define A 1\n#if\n#endif\n");
  EXPECT_EQ(Error("#include \"ids.h\"\n"), "ids.h:2: #if needs an expression");
}

// Six bytes are too few for the 14-byte header of a .bmp file, even though the BM mark is right.
TEST_F(ScriptTest, DamagedPictureFilesAreRefused) {
  Write("short.bmp", "BM1234");
  EXPECT_EQ(Error("1 BITMAP \"short.bmp\""), "test.rc:1: \"short.bmp\" is not a .bmp file");
  // The explicit length 6 keeps the zero bytes, which would otherwise end the string at once. The
  // header announces one image, and the entry of FF bytes gives it a size and offset far beyond
  // the 22 bytes of the file.
  Write("bad.ico", std::string("\0\0\1\0\1\0", 6) + std::string(16, '\xff'));
  EXPECT_EQ(Error("1 ICON \"bad.ico\""), "test.rc:1: \"bad.ico\" image 1 lies outside the file");
  // Kind 2 in the second word marks a cursor file, which ICON must refuse. The announced entry is
  // absent too, but the message expected is the one about the kind.
  Write("cur.ico", std::string("\0\0\2\0\1\0", 6));
  EXPECT_EQ(Error("1 ICON \"cur.ico\""), "test.rc:1: \"cur.ico\" is not a .ico file");
}

TEST_F(ScriptTest, RunawayMacrosAreStopped) {
  std::string script;
  char prev = 'Z';
  // Each macro names the one before it twice: A gives two Z, B gives four, and Y would give 2 to
  // the 25th, or 33554432. Z has no definition, so the chain ends there. No macro refers to
  // itself, so a check for recursion alone would not stop this.
  for (char c = 'A'; c <= 'Y'; ++c) {
    script += std::string("#define ") + c + " " + prev + " " + prev + "\n";
    prev = c;
  }
  script += "1 RCDATA { Y }\n";
  std::string error = Error(script);
  // Only a fragment is compared, which leaves the position and the rest of the wording free to
  // change.
  EXPECT_NE(error.find("is too large"), std::string::npos) << error;
}

}  // namespace
}  // namespace rescomp
