// Graphics outputs of the conversion driver, checked by their bytes and by
// other programs that read them (Ghostscript, libwmf's wmf2svg).
#include "converter/formats/graphics_output.h"

#include <sys/wait.h>

#include <filesystem>

#include "converter/depiction/wmf_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/out_file.h"
#include "converter/store/config.h"
#include "platform/byte_order.h"
#include "private_home.h"
#include "test_env.h"

namespace {

class GraphicsTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    UsePrivateHome(dir_);
    std::filesystem::copy_file(VOKA_EPS_PROLOG, File("eps.ini"));
    input_ = Write("aspirin.mol", Aspirin());
  }
  static std::string Aspirin() {
    return Molfile("aspirin",
                   {AtomLine(0, 0, "C"), AtomLine(1.3, 0.75, "C"), AtomLine(2.6, 0, "C"),
                    AtomLine(2.6, -1.5, "C"), AtomLine(1.3, -2.25, "C"), AtomLine(0, -1.5, "C"),
                    AtomLine(3.9, 0.75, "C"), AtomLine(3.9, 2.25, "O"), AtomLine(5.2, 0, "O", 5),
                    AtomLine(-1.3, 0.75, "N", 3)},
                   {BondLine(1, 2, 2), BondLine(2, 3, 1), BondLine(3, 4, 2), BondLine(4, 5, 1),
                    BondLine(5, 6, 2), BondLine(6, 1, 1), BondLine(3, 7, 1), BondLine(7, 8, 2),
                    BondLine(7, 9, 1), BondLine(1, 10, 1, 1)});
  }
  // Converts the test molecule; the output name, or "" on failure.
  std::string Convert(uint16_t out, uint16_t in = FY_MOL) {
    FyConfigSetInt("INPUT", in);
    FyConfigSetInt("OUTPUT", out);
    std::string name;
    if (FyConvertOneFile(input_.c_str(), &name) != 1) return std::string();
    return FyState().output_name;
  }
  static int Run(const std::string& command) {
    int r = std::system(command.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  std::string input_;
};

TEST_F(GraphicsTest, EachDeviceWritesItsOwnFileStart) {
  struct Case {
    uint16_t format;
    std::string start;
  } cases[] = {
      {FY_EPS, "%!PS-Adobe-2.0 EPSF-1.2\r\n%%BoundingBox: 0 0 "},
      {FY_WPG, std::string("\xFF" "WPC\x10\0\0\0\x01\x16\x01\0", 12)},
      {FY_HPG, "IN;"},
      {FY_CGM, std::string("\0\x24\x03" "DVM", 6)},
      {FY_EPW, "\xC5\xD0\xD3\xC6"},
  };
  for (const Case& c : cases) {
    std::string out = Convert(c.format);
    ASSERT_FALSE(out.empty()) << c.format << " " << FyState().status;
    EXPECT_EQ(Read(out).substr(0, c.start.size()), c.start) << out;
  }
}

TEST_F(GraphicsTest, GhostscriptRendersTheEps) {
  std::string out = Convert(FY_EPS);
  ASSERT_FALSE(out.empty()) << FyState().status;
  std::string eps = Read(out);
  EXPECT_NE(eps.find("/EPFontName0 /Helvetica def"), std::string::npos);
  Write("page.ps", eps + "showpage\n");
  EXPECT_EQ(Run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -sOutputFile=" +
                File("page.png") + " " + File("page.ps") + " > " + File("gs.log") + " 2>&1"),
            0)
      << Read(File("gs.log"));
  EXPECT_GT(std::filesystem::file_size(File("page.png")), 100u);
}

// Sizes of the drawing that show in the EPS text: an abbreviation is drawn
// whole up to the 39 characters a group line holds, and a wedge's wide end
// is 2500 units across. The wedge's third atom puts the right corner where
// a unit less of width would round to 55.1 points instead of 55.2.
TEST_F(GraphicsTest, EpsDrawsWholeLabelsAndWedgesOfTheirWidth) {
  const struct {
    const char* what;
    std::string file;  // in the input format
    const char* drawn;
    uint16_t in = FY_MOL;
    const char* absent = nullptr;  // what the drawing must not hold
  } kCases[] = {
      {"39-character abbreviation",
       Molfile("group",
               {AtomLine(0, 0.8666, "C"), AtomLine(1, 0.8666, "C"), AtomLine(1.5, 0, "C"), AtomLine(2.5, 0, "")},
               {BondLine(1, 2, 1), BondLine(2, 3, 1), BondLine(3, 4, 1)},
               "G    4  3\nABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm\nM  END\n"),
       "(ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm) show"},
      {"wedge",
       Molfile("wedge", {AtomLine(0, 0, "C"), AtomLine(0, 1, "C"), AtomLine(-1.0253, 0, "C")},
               {BondLine(1, 2, 1, 1), BondLine(1, 3, 1)}),
       "53.0 17.6 moveto\r\n55.2 34.9 moveto\r\n50.8 34.9 lineto\r\n53.0 17.6 lineto\r\nclosepath\r\nfill"},
      // Read from a file, the middle carbon of two double bonds is labelled.
      {"allene",
       Molfile("allene", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C"), AtomLine(3, 0, "C")},
               {BondLine(1, 2, 2), BondLine(2, 3, 2)}),
       "(\\103) 50.5 15.3 moveto show"},
      // A reader that marks an atom as having no hydrogens to show still
      // has its oxygen labelled, and with no dot or circle (a closed shape).
      {"SCF oxygen",
       "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\natom 0 1 1 \"\\f0 \\s10 O\" 0 0 ;\natom 1 2 1 ;\n"
       "bond 0 1 ;\nbond 1 0 ;\n",
       "(\\117) ", FY_SCF, "closepath"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    input_ = Write("drawn.in", c.file);
    std::string out = Convert(FY_EPS, c.in);
    ASSERT_FALSE(out.empty()) << FyState().status;
    std::string eps = Read(out);
    EXPECT_NE(eps.find(c.drawn), std::string::npos) << eps.substr(eps.find("newpath"));
    if (c.absent) {
      EXPECT_EQ(eps.find(c.absent), std::string::npos) << eps.substr(eps.find("newpath"));
    }
  }
}

TEST_F(GraphicsTest, PlaceableMetafileCarriesTheInputAndIsReadable) {
  std::string out = Convert(FY_WMFILE);
  ASSERT_FALSE(out.empty()) << FyState().status;
  std::string wmf = Read(out);
  ASSERT_GT(wmf.size(), 22u + 18u);
  EXPECT_EQ(voka::GetLE32(wmf.data()), 0x9AC6CDD7u);
  uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= voka::GetLE16(wmf.data() + i);
  EXPECT_EQ(voka::GetLE16(wmf.data() + 20), sum);
  EXPECT_EQ(voka::GetLE16(wmf.data() + 14), 2540);
  // The embedded input comes first, just after the metafile header.
  EXPECT_EQ(wmf.find("NUVDATA"), 22u + 18u + 10u);
  EXPECT_NE(wmf.find(Aspirin()), std::string::npos);
  EXPECT_EQ(Run("wmf2svg -o " + File("out.svg") + " " + out + " > " + File("wmf.log") + " 2>&1"), 0)
      << Read(File("wmf.log"));
  EXPECT_NE(Read(File("out.svg")).find("<svg"), std::string::npos);
}

TEST_F(GraphicsTest, MemoryMetafileStaysWithTheDevice) {
  std::string out = Convert(FY_WMF);
  ASSERT_FALSE(out.empty()) << FyState().status;
  ASSERT_TRUE(HwmfHasPicture());
  HGLOBAL pict = HwmfTakePicture();
  auto* mp = static_cast<METAFILEPICT*>(GlobalLock(pict));
  EXPECT_GT(mp->xExt, 0);
  EXPECT_NE(mp->hMF, 0u);
  DeleteMetaFile(mp->hMF);
  GlobalUnlock(pict);
  GlobalFree(pict);
  EXPECT_FALSE(HwmfHasPicture());
}

TEST_F(GraphicsTest, MetafileOutputsLeaveNothingAtTheOutputNameThatIsNotTheirs) {
  FyConfigSetInt("OVERWRITE", 1);
  auto drop_picture = [] {
    if (HMETAFILE m = HwmfFreePicture()) DeleteMetaFile(m);
  };
  // The memory picture stays with the device: no file at the output name,
  // and an older file there is left as it was.
  std::string memory = Convert(FY_WMF);
  ASSERT_FALSE(memory.empty()) << FyState().status;
  drop_picture();
  EXPECT_FALSE(Exists(memory));
  Write(std::filesystem::path(memory).filename(), "older\n");
  ASSERT_EQ(Convert(FY_WMF), memory);
  drop_picture();
  EXPECT_EQ(Read(memory), "older\n");
  // A disk metafile that cannot be written whole (a full disk) leaves no
  // partial file and keeps the older one.
  std::string disk = Convert(FY_WMFILE);
  ASSERT_FALSE(disk.empty()) << FyState().status;
  for (bool older : {true, false}) {
    if (older) Write(std::filesystem::path(disk).filename(), "older\n");
    else std::filesystem::remove(disk);
    fyfmt::SetWriteLimitForTest(20);
    EXPECT_EQ(Convert(FY_WMFILE), "");
    fyfmt::SetWriteLimitForTest(-1);
    EXPECT_EQ(FyState().status, "Error writing the Windows metafile: No space left on device.");
    if (older) EXPECT_EQ(Read(disk), "older\n");
    else EXPECT_FALSE(Exists(disk));
  }
  EXPECT_FALSE(HwmfHasPicture());
}

TEST_F(GraphicsTest, EpsWithPreviewPutsTheMetafileFirstAndLeavesNoTemporaryFiles) {
  std::string temp = FyTempDir();
  auto count = [&] {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(temp)) n += e.is_regular_file() ? 1 : 0;
    return n;
  };
  size_t before = count();
  std::string out = Convert(FY_EPW);
  ASSERT_FALSE(out.empty()) << FyState().status;
  EXPECT_EQ(count(), before);
  std::string epw = Read(out);
  uint32_t ps_at = voka::GetLE32(epw.data() + 4), ps_len = voka::GetLE32(epw.data() + 8);
  uint32_t wmf_at = voka::GetLE32(epw.data() + 12), wmf_len = voka::GetLE32(epw.data() + 16);
  EXPECT_EQ(wmf_at, 30u);
  EXPECT_EQ(ps_at, 30u + wmf_len);
  EXPECT_EQ(ps_at + ps_len, epw.size());
  EXPECT_EQ(epw.substr(ps_at, 4), "%!PS");
  EXPECT_EQ(voka::GetLE32(epw.data() + 30 + 6), wmf_len / 2);  // metafile size in words
  EXPECT_EQ(epw.substr(28, 2), "\xFF\xFF");
}

TEST_F(GraphicsTest, AssemblyOfAFourThousandBytePreview) {
  std::string eps = Write("a.eps", "%!PS-Adobe-2.0 EPSF-1.2\r\n");
  std::string wmf = Write("a.wmf", std::string(4000, 'w'));
  ASSERT_EQ(FyAssembleEpsWmf(eps.c_str(), wmf.c_str(), File("a.epw").c_str()), 1);
  std::string epw = Read(File("a.epw"));
  EXPECT_EQ(voka::GetLE32(epw.data() + 4), 4030u);
  EXPECT_EQ(voka::GetLE32(epw.data() + 12), 30u);
  EXPECT_EQ(epw.substr(4030, 4), "%!PS");
  // A metafile above 64 KiB keeps its whole length.
  std::string big = Write("b.wmf", std::string(70000, 'w'));
  ASSERT_EQ(FyAssembleEpsWmf(eps.c_str(), big.c_str(), File("b.epw").c_str()), 1);
  EXPECT_EQ(voka::GetLE32(Read(File("b.epw")).data() + 16), 70000u);
  EXPECT_EQ(FyAssembleEpsWmf(File("none.eps").c_str(), wmf.c_str(), File("c.epw").c_str()), 0);
}

TEST_F(GraphicsTest, UnwritableOutputGivesTheDevicesMessage) {
  struct Case {
    uint16_t format;
    const char* message;
  } cases[] = {{FY_WPG, "Error writing the WPG file: No such file or directory."},
               {FY_EPS, "Error writing the EPS file: No such file or directory."},
               {FY_HPG, "Error writing the HP-GL file: No such file or directory."},
               {FY_CGM, "Error writing the CGM metafile: No such file or directory."},
               {FY_EPW, "Error assembling the EPS/WMF file: No such file or directory."},
               {FY_WMFILE, "Error writing the Windows metafile: No such file or directory."}};
  for (const Case& c : cases) {
    FySetFormatDestDir(c.format, File("no/such/folder").c_str());
    EXPECT_EQ(Convert(c.format), "") << c.message;
    EXPECT_EQ(FyState().status, c.message);
  }
}

}  // namespace
