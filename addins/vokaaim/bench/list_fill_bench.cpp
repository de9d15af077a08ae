// The add-in list page's fill over 100 registered add-ins, each its own set
// with its own program (key lists of about 2,000 bytes): the set walk and
// the program search of each add-in in the start-up directory, as
// FillAddInList runs them.
#include "addins/vokaaim/addin_enabling.h"
#include "addins/vokaaim/addin_list_page.h"
#include "platform/voka_home.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void ListFill(benchmark::State& state) {
  char root[] = "/tmp/voka-aim-bench-XXXXXX";
  if (mkdtemp(root) == nullptr) return state.SkipWithError("no scratch folder");
  setenv("VOKA_HOME", (std::string(root) + "/home").c_str(), 1);
  VokaHomeReset();
  std::string startup = std::string(root) + "/start/";
  mkdir(startup.c_str(), 0755);

  vokaaim::EnumerationBuffer enumeration;
  vokaaim::AddInPrograms programs("VOKAAIM.INI", &enumeration);
  programs.InitAddInManager(0);
  for (int i = 0; i < 100; ++i) {
    char id[32], program[32];
    std::snprintf(id, sizeof id, "BENCHMARK_ADDIN_%03d", i);
    std::snprintf(program, sizeof program, "BENCH%03d", i);
    if (FILE* f = std::fopen((startup + program + ".EPL").c_str(), "w")) std::fclose(f);
    programs.RegisterAddInProgram(id, id, program, true, true, true, 202, id);
  }
  vokaaim::AddInHostServices services;
  services.startupDirectory = [startup] { return startup; };
  vokaaim::AddInProgramControl control(&programs, services);
  for (auto _ : state) {
    std::vector<std::string> ids =
        vokaaim::ListedAddInIds(programs, [&control](const std::string& id) { return control.GetAddInProgramPath(id); });
    for (const std::string& id : ids) benchmark::DoNotOptimize(programs.GetAddInName(id));
    if (ids.size() != 100) state.SkipWithError("not every add-in was listed");
  }
  std::system((std::string("rm -rf ") + root).c_str());
}
BENCHMARK(ListFill)->Unit(benchmark::kMillisecond);

}  // namespace
