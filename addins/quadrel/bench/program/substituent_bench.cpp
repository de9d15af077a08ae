// Substituent lookup and registration in the running database program:
// 13008 over the 20 benzene-ring hits of the NCI sample with benzene-R1 as
// the core, each hit one R1 substituent. Three tables: R-group columns
// without a substituent database (the base line), an abbreviation column
// whose substituents are all new (each registered, with a generated
// abbreviation, in a fresh substituent database), and the same column once
// every substituent is in the database (each found by structure). Items
// are substituents; the cost of one lookup or registration is the
// difference to the base line.
#include "base/shell/program_entry.h"
#include "core/files/tests/temp_home.h"
#include "core/framework/startup.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "platform/windows.h"
#include "vokalib/ds/ds_session.h"

#include "addins/quadrel/tests/program/benzene_samples.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kHits = 20;

using quadrel_samples::kBenzeneR1;

std::string BenzeneRecords(int count) { return quadrel_samples::BenzeneRecords(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf", count); }

// A definition of two columns (ID and one R1 column) linked to MOL,
// naming the substituent database (or none).
std::string Definition(const std::string& column, const std::string& substituents) {
  std::string d =
      "$QuadrelDef: \"\"\r\n$source: \"WINDOWS\"\r\n$version: 3\r\n$orient: 0\r\n$labels: 1\r\n"
      "$labels_fontsize: 100\r\n$labels_fontstyle: 0\r\n$labels_font: \"Arial\"\r\n$startrow: 0\r\n"
      "$startcol: 0\r\n$writequery: 0\r\n$rowformat: 0\r\n$rowheight: 1000\r\n$colwidth: 25\r\n"
      "$displayhierarchy: 0\r\n$displaycollabels: 0\r\n$rg_link: \"MOL\"\r\n$rg_prompt: 0\r\n"
      "$rg_train: 1\r\n$rg_footnotes: 0\r\n$rg_abbrev: 1\r\n$rg_includemappings: 0\r\n$rg_substdb: \"" +
      substituents +
      "\"\r\n$substfootnote_fontsize: 80\r\n$substfootnote_fontstyle: 0\r\n$substfootnote_font: \"Arial\"\r\n"
      "$substfootnote_stdbond: 180\r\n$substfootnote_format: 2\r\n$rgroupcore_fontsize: 80\r\n"
      "$rgroupcore_fontstyle: 0\r\n$rgroupcore_font: \"Arial\"\r\n$rgroupcore_stdbond: 180\r\n"
      "$rgroupcore_format: 2\r\n$totcols: 2\r\n";
  const std::pair<std::string, int> cols[] = {{"ID", 1}, {column, 0}};
  for (int i = 0; i < 2; ++i)
    d += "$col_no: " + std::to_string(i) + "\r\n$col_name: \"" + cols[i].first + "\"\r\n$col_field: " +
         std::to_string(cols[i].second) + "\r\n$col_label: \"" + cols[i].first +
         "\"\r\n$col_width: 15\r\n$col_height: 128\r\n"
         "$col_format: 0\r\n$col_hlabels: 0\r\n$col_halign: 0\r\n$col_valign: 0\r\n$col_wrap: 0\r\n"
         "$col_nochiral: 0\r\n$col_repeat: 1\r\n$col_range: 0\r\n$col_fontsize: 100\r\n$col_fontstyle: 0\r\n"
         "$col_font: \"Arial\"\r\n$col_stdbond: 0\r\n";
  return d;
}

// The program, started once for the process with the hits' database
// active and a PL program whose CORE sets the core and TABLE writes the
// table of the file "table.sar" into "table.xls".
struct Program {
  TempHome home;
  std::string docs;
  bool ready = false;
  std::string Doc(const std::string& name) const { return docs + "/" + name; }

  Program() {
    docs = home.path() + "/docs";
    std::filesystem::create_directories(docs);
    std::ofstream(Doc("benzenes.sdf")) << BenzeneRecords(kHits);
    std::ofstream(Doc("none.sdf")) << "";
    std::ofstream(Doc("core.mol"), std::ios::binary) << kBenzeneR1;
    DSInit(10, nullptr);
    std::string error;
    bool made = MakeSampleDatabase(Doc("benzenes.db"), NciFields(), Doc("benzenes.sdf"), 1, "Sample", &error) == 1 &&
                MakeSampleDatabase(Doc("empty.db"),
                                   {{"Abbreviation", 2, 0}, {"Substituent", 9, 0}, {"Footnote", 2, 0}},
                                   Doc("none.sdf"), 1, "Substituents", &error) == 1;
    DSEnd();
    if (!made) {
      fprintf(stderr, "%s\n", error.c_str());
      return;
    }
    std::string command = Doc("benzenes.db");
    if (QELInitialize(GetModuleHandleA(nullptr), 0, command.data(), SW_SHOWNORMAL) != 0) return;
    if (!InitBaseApp(command.c_str())) return;
    QELSendStartMessage();
    std::string program =
        "stack 4096\nxil QUADREL.DLL 13000 13018\nproc MAIN 0 0\n  reserve 64\n  ret 0\n"
        "proc CORE 4 1 result int 4\n  reserve 4\n  pushs \"" + Doc("core.mol") +
        "\"\n  xcall 5169\n  storei 1 1\n  reserve 1\n  loadi 1 1\n  xcall 13006\n  storeb 1 5\n"
        "  loadb 1 5\n  btoi\n  storei 0 -19\n  ret 0\n"
        "proc TABLE 2 1 result int 4\n  reserve 4\n  pushi 2\n  pushs \"" + Doc("table.xls") +
        "\"\n  pushs \"" + Doc("table.sar") + "\"\n  xcall 13008\n  storei 0 -19\n  ret 0\n";
    std::vector<uint8_t> bytes = plasm::Assemble(program, &error);
    if (bytes.empty() || pl::LoadPLProgramFromBytes("sarbench", bytes.data(), bytes.size()) != 1) return;
    int32_t id = DSAlreadyOpen(Doc("benzenes.db").c_str());
    ready = id >= 1 && DSPushDB(id) == 1 && Run("CORE") == 1;
  }
  int32_t Run(const char* name) {
    int32_t value = -1;
    return pl::CallPLIntFunctionByName(name, &value) == 0 ? value : -1;
  }
  void Define(const std::string& column, const std::string& substituents) {
    std::ofstream(Doc("table.sar"), std::ios::binary) << Definition(column, substituents);
  }
};

Program& TheProgram() {
  static Program* program = new Program();
  return *program;
}

void Finish(benchmark::State& state, int64_t rows) {
  if (rows != static_cast<int64_t>(state.iterations()) * kHits) state.SkipWithError("a table was not written whole");
  state.SetItemsProcessed(rows);
}

void BM_RgroupTableWithoutSubstituentDatabase(benchmark::State& state) {
  Program& p = TheProgram();
  if (!p.ready) return state.SkipWithError("the program did not start");
  p.Define("R1_fmla", "");
  int64_t rows = 0;
  for (auto _ : state) rows += p.Run("TABLE");
  Finish(state, rows);
}
BENCHMARK(BM_RgroupTableWithoutSubstituentDatabase)->Unit(benchmark::kMillisecond);

// Every substituent new: each iteration names a fresh copy of the empty
// substituent database.
void BM_SubstituentRegistration(benchmark::State& state) {
  Program& p = TheProgram();
  if (!p.ready) return state.SkipWithError("the program did not start");
  int64_t rows = 0;
  static int n = 0;  // the benchmark runs this function more than once
  for (auto _ : state) {
    state.PauseTiming();
    std::string fresh = p.Doc("fresh" + std::to_string(++n) + ".db");
    std::filesystem::copy_file(p.Doc("empty.db"), fresh);
    p.Define("R1_Abbreviation", fresh);
    state.ResumeTiming();
    rows += p.Run("TABLE");
  }
  Finish(state, rows);
}
BENCHMARK(BM_SubstituentRegistration)->Unit(benchmark::kMillisecond);

// Every substituent already registered: each is found by structure.
void BM_SubstituentLookup(benchmark::State& state) {
  Program& p = TheProgram();
  if (!p.ready) return state.SkipWithError("the program did not start");
  std::string known = p.Doc("known.db");
  if (!std::filesystem::exists(known)) std::filesystem::copy_file(p.Doc("empty.db"), known);
  p.Define("R1_Abbreviation", known);
  if (p.Run("TABLE") != kHits) return state.SkipWithError("the substituents were not registered");
  int64_t rows = 0;
  for (auto _ : state) rows += p.Run("TABLE");
  Finish(state, rows);
}
BENCHMARK(BM_SubstituentLookup)->Unit(benchmark::kMillisecond);

}  // namespace
