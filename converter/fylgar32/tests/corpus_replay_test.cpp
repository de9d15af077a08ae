// Every file of the converter's fuzz corpora through the batch entry, as a
// user's folder of foreign files meets it: the fuzz targets call a reader
// alone and miss the steps after it (perception, clean, mirror, writers),
// where a memory error was once found only this way. The command line is
// parsed and the batch run in this process, as the program runs them, so
// that the sanitizers of the Debug build watch every step. Each corpus
// folder is read with its format where it has one and by detection
// otherwise, and written as molfiles and as sketch files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "converter/depiction/font_metrics.h"
#include "converter/fylgar32/batch_conversion.h"
#include "converter/fylgar32/command_line.h"
#include "converter/store/config.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"
#include "converter/store/message_boxes.h"
#include "converter/store/program_dir.h"

namespace {

namespace fs = std::filesystem;

// The input format of a corpus folder of the format readers; any other
// folder is read by detection ("???").
const std::map<std::string, std::string> kFormatOf = {
    {"alchemy", "ALC"},     {"biocad", "TPL"},      {"chemdraw_cdp", "CDP"}, {"chemdraw_cdr", "CDR"},
    {"chemdraw_ct", "CDT"}, {"chemprint", "CHP"},   {"hin", "HIN"},          {"kekule", "STR"},
    {"mol2", "SY2"},        {"molfile", "MOL"},     {"mpg", "MPG"},          {"pcmodel", "PCM"},
    {"pdb", "PDB"},         {"rosdal", "ROS"},      {"scf", "SCF"},          {"sketch", "SKC"},
    {"sln", "SLN"},         {"slot_image", "QVX"},  {"smiles", "SMI"},       {"smiles_lines", "SMM"},
    {"tgf", "TGF"},         {"xray", "XRA"},
};

std::vector<fs::path> CorpusFolders() {
  std::vector<fs::path> out;
  for (const auto& part : fs::directory_iterator(FYLGAR32_CONVERTER_DIR)) {
    fs::path corpus = part.path() / "fuzz" / "corpus";
    if (!fs::is_directory(corpus)) continue;
    for (const auto& folder : fs::directory_iterator(corpus)) {
      if (folder.is_directory()) out.push_back(folder.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

int Answer(const char*, const char*, unsigned) { return kFyIdNo; }

class CorpusReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "fyreplay-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    old_ = fs::current_path();
    fs::path bin = fs::path(FYLGAR32_PATH).parent_path();
    fs::create_directories(dir_ + "/prog");
    for (const char* f : {"pdbres.dat", "fyfont1.mfm", "eps.ini"}) {
      if (fs::exists(bin / f)) fs::copy_file(bin / f, dir_ + "/prog/" + f);
    }
    HbClearAll();
    HMemInit();
    FyConfigResetForTest();
    HConfigCloseAll();
    FySetProgramDirForTest(dir_ + "/prog");
    FyConfigOpen("FY.CFG");
    QvxLoadFontMetrics((dir_ + "/prog/fyfont1.mfm").c_str(), 1);
    FySetBoxAnswerForTest(Answer);
  }
  void TearDown() override {
    FySetBoxAnswerForTest(nullptr);
    QvxUnloadFontMetrics();
    FyConfigResetForTest();
    FySetProgramDirForTest("");
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
  fs::path old_;
};

TEST_F(CorpusReplay, EveryCorpusFileGoesThroughTheBatch) {
  std::vector<fs::path> folders = CorpusFolders();
  ASSERT_GT(folders.size(), 20u);
  int files = 0, tried = 0;
  for (const fs::path& folder : folders) {
    std::string name = folder.filename().string();
    auto known = kFormatOf.find(name);
    std::string in = known == kFormatOf.end() ? "???" : known->second;
    for (const char* out : {"MOL", "SKC"}) {
      fs::path data = fs::path(dir_) / "replay" / (name + "-" + out);
      fs::create_directories(data);
      int copied = 0;
      for (const auto& f : fs::directory_iterator(folder)) {
        if (!f.is_regular_file() || f.path().filename().string()[0] == '.') continue;
        fs::copy_file(f.path(), data / f.path().filename());
        ++copied;
      }
      if (copied == 0) continue;
      files += copied;
      SCOPED_TRACE(folder.string() + " as " + in + " to " + out);
      std::string mask;
      ASSERT_EQ(FyParseCommandLine({"/I:" + in, std::string("/O:") + out, "/F:" + (data / "*").string()}, &mask), 1);
      FyConvertBatch(mask.c_str(), 1);
      const int run = FyLastBatch().tried;
      EXPECT_EQ(run, copied);
      tried += run;
      fs::current_path(old_);
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(tried, files);
}

}  // namespace
