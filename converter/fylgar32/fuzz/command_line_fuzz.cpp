// The command line and the FY.CFG switches of a batch run. Input: the
// command-line words one per line, then a line "--", then the FY.CFG text.
// The words are parsed as the program parses them, then every switch the
// conversion reads is looked up and the output name of a file is made
// from them; nothing is converted or written but FY.CFG itself, in a
// private program folder. /F: may change the working folder, which is put
// back after every input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/formats/format_table.h"
#include "converter/formats/output_names.h"
#include "converter/fylgar32/command_line.h"
#include "converter/store/config.h"
#include "converter/store/mem_manager.h"
#include "converter/store/program_dir.h"

namespace {

const std::string& ProgramFolder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fycmdline-fuzz-XXXXXX";
    const char* made = mkdtemp(tmpl);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x8000) return 0;
  static bool ready = HMemInit();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string config;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line == "--") {
      if (at < text.size()) config = text.substr(at);
      break;
    }
    words.push_back(line);
  }
  const std::string& dir = ProgramFolder();
  FySetProgramDirForTest(dir);
  if (FILE* f = std::fopen((dir + "/FY.CFG").c_str(), "wb")) {
    std::fwrite(config.data(), 1, config.size(), f);
    std::fclose(f);
  }
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 0;
  FyConfigResetForTest();
  FyConfigOpen("FY.CFG");
  std::string mask, problem;
  FyParseCommandLine(words, &mask, &problem);
  for (const char* key : {"INPUT", "OUTPUT", "OVERWRITE", "KEEPH", "EXPALIAS", "CLEANALL", "CLEANCHAIN",
                          "CLEAN3D2D", "CLEAN3DCHAIN", "KEEPCLIP"}) {
    FyConfigGetInt(key);
  }
  char text_out[4096];
  FyConfigGetString("PROGPATH", text_out, sizeof text_out);
  FyConfigGetString("DATAPATH", text_out, sizeof text_out);
  uint16_t out = static_cast<uint16_t>(FyConfigGetInt("OUTPUT") & 0x7FFF);
  FyFormatExtension(out, text_out, sizeof text_out);
  FyFormatDestDir(out, text_out, sizeof text_out);
  FyFormatName("INPUT", text_out, sizeof text_out);
  FyOutputName(out, mask.empty() ? std::string("in.mol") : mask);
  FyConfigResetForTest();
  if (chdir(cwd) != 0) __builtin_trap();
  return 0;
}
