// Every file of the converter's fuzz corpora through the batch entry, as a
// user's folder of foreign files meets it: the fuzz targets call a reader
// alone and miss the steps after it (perception, clean, mirror, writers),
// where a memory error was once found only this way. Each corpus folder is
// read with its format where it has one and by detection otherwise, and
// written as molfiles and as sketch files; no run may end in a sanitizer
// report or a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_replay.h"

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

TEST(CorpusReplay, EveryCorpusFileGoesThroughTheBatchWithoutASanitizerReport) {
  ProgramDir p;
  fs::path bin = fs::path(FYLGAR32_PATH).parent_path();
  if (fs::exists(bin / "pdbres.dat")) fs::copy_file(bin / "pdbres.dat", p.Prog("pdbres.dat"));
  std::vector<fs::path> folders = CorpusFolders();
  ASSERT_GT(folders.size(), 20u);
  int files = 0;
  for (const fs::path& folder : folders) {
    std::string name = folder.filename().string();
    auto known = kFormatOf.find(name);
    std::string in = known == kFormatOf.end() ? "???" : known->second;
    for (const char* out : {"MOL", "SKC"}) {
      fs::path data = fs::path(p.root()) / "replay" / (name + "-" + out);
      fs::create_directories(data);
      int copied = 0;
      for (const auto& f : fs::directory_iterator(folder)) {
        if (!f.is_regular_file() || f.path().filename().string()[0] == '.') continue;
        fs::copy_file(f.path(), data / f.path().filename());
        ++copied;
      }
      if (copied == 0) continue;
      files += copied;
      BatchRun r = RunBatch(p, in, out, (data / "*").string());
      EXPECT_EQ(SanitizerReport(r.errors), "") << folder << " as " << in << " to " << out;
      EXPECT_TRUE(r.status == 0 || r.status == 1) << folder << " as " << in << " to " << out << ": status "
                                                  << r.status << "\n" << r.errors.substr(0, 2000);
    }
  }
  EXPECT_GT(files, 100);
}

}  // namespace
