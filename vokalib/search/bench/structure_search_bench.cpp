// Substructure search of the ten test queries and six common fragments
// over the 4,993 NCI structures of rdkit-data's first_5K.smi, against
// RDKit's times on this machine. Run
// vokalib/search/bench/rdkit_substructure_reference.py FOLDER first (it
// writes the SD file and RDKit's figures) and point VOKA_BENCH_DATA at
// FOLDER (default: build/release/bench-data). The structures are loaded
// into a new database once (timed per structure); each query is then
// searched screened by keys and, for comparison, unscreened. Hits that
// differ between the two, or from RDKit's, are listed on stderr. The small
// set runs twice: on a database file (SQLite) and on an Hview of a
// throw-away PostgreSQL server reached over its socket (skipped when none
// can start). The large set, the NCI structures twenty times over (99,860),
// is a database file kept in FOLDER: loading it takes minutes, so a later
// run opens it again when it holds every structure.
#include "sketch/chem/perception/tests/nci_structures.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "sketch/chem/perception/structure_match.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/search/stored_targets.h"
#include "vokalib/search/structure_scan.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int32_t kMol = 2;

std::string DataFolder() {
  const char* env = std::getenv("VOKA_BENCH_DATA");
  return env ? env : VOKA_SOURCE_ROOT "/build/release/bench-data";
}

struct Query {
  std::string name;
  Sketch* sketch = nullptr;
  std::set<int32_t> rdkitHits;
  double rdkitMs = 0;
};

struct World {
  bool ready = false;
  std::string error;
  std::vector<Query> queries;
  double loadMsPerStructure = 0;
  int32_t structures = 0;
  int32_t db = -1;
};

enum Engine { kSqlite = 0, kPostgres = 1, kSqliteLarge = 2 };
const char* EngineName(int engine) {
  return engine == kPostgres ? "postgres" : engine == kSqliteLarge ? "sqlite-100k" : "sqlite";
}
constexpr int32_t kLargeCopies = 20;

std::string g_hostPassword;
// Gives the host password, lets the Hview open and lets progress go on
// (there an answer of 0 stops the work); every other report gets 0.
int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_hostPassword.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview || code == kStatusProgress ? 1 : 0;
}

// A new database for the structures: a file, or an Hview on the server.
bool CreateDatabase(int engine, std::string* path, std::string* error) {
  const ThrowawayServer* server = nullptr;
  if (engine == kPostgres) {
    server = ThrowawayServerGet(error);
    if (!server) return false;
    g_hostPassword = server->password;
  }
  *path = engine == kSqliteLarge ? DataFolder() + "/nci-100k.db"
                                 : std::string("/tmp/voka_bench_nci5k_") + EngineName(engine) + ".db";
  // A run stopped half-way leaves its journal and log files beside it.
  for (const char* side : {"", "-wal", "-shm", "-journal"}) std::remove((*path + side).c_str());
  int32_t h = WSCreateOpen(path->c_str(), nullptr);
  WSCreateAddField(h, "Root", 8, 0, -1, -1);
  WSCreateAddField(h, "ID", 3, 0, 0, -1);
  WSCreateAddField(h, "MOL", 9, 0, 0, -1);
  if (server) {
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", server->user.c_str(), &status);
    DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
    int32_t made = WSCreateRemoteDB(h, "nci5k", block);
    DSFreeConnBlock(block);
    if (made != 1) {
      *error = "the Hview cannot be made";
      return false;
    }
  }
  return WSCreateClose(h) == 1;
}

// The keys' selectivity: the status callback hears code 22 once for each
// row that passes them.
int32_t g_candidates = 0;
int32_t CountCandidates(int32_t code, int32_t, int32_t) {
  if (code == 22) ++g_candidates;
  return 0;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::set<int32_t> HitNumbers() {
  std::set<int32_t> ids;
  DSSetCursorContext(0);
  int32_t total = DSGetCursorTot(1);
  for (int32_t i = 1; i <= total; ++i) {
    DSSetCursorIndex(i);
    QELGlobalHandle h = DSGetFormattedField(1, "%g", 0);
    if (!h) continue;
    ids.insert(std::atoi(static_cast<const char*>(QELGlobalLock(h))));
    QELGlobalUnlock(h);
    qelGlobalFree(h);
  }
  return ids;
}

std::string Listed(const std::set<int32_t>& ids) {
  std::string out;
  int32_t n = 0;
  for (int32_t id : ids) {
    if (++n > 20) return out + " ...";
    out += " " + std::to_string(id);
  }
  return out;
}

std::set<int32_t> Difference(const std::set<int32_t>& a, const std::set<int32_t>& b) {
  std::set<int32_t> out;
  for (int32_t id : a)
    if (!b.count(id)) out.insert(id);
  return out;
}

Sketch* ReadQuery(const std::string& name) {
  for (const char* folder : {VOKA_SOURCE_ROOT "/sketch/chem/perception/tests/data/substructure/",
                             VOKA_SOURCE_ROOT "/vokalib/search/bench/queries/"}) {
    std::vector<std::string> lines = Lines(folder + name + ".mol");
    if (!lines.empty()) return nci::ReadRecord(lines);
  }
  return nullptr;
}

// The large set's database of an earlier run, when it holds every record.
int32_t OpenKeptLarge(int32_t expected) {
  std::string path = DataFolder() + "/nci-100k.db";
  if (!std::ifstream(path)) return -1;
  int32_t db = DSOpen(path.c_str());
  if (db <= 0) return -1;
  DSSetCursorContext(0);
  DSFindAll();
  if (DSGetCursorTot(1) == expected) return db;
  DSClose(db);
  return -1;
}

World MakeWorld(int engine) {
  World w;
  std::string folder = DataFolder();
  const bool large = engine == kSqliteLarge;
  std::ifstream sdf(folder + "/nci-5k.sdf");
  std::vector<std::string> reference =
      Lines(folder + (large ? "/rdkit-substructure-100k.txt" : "/rdkit-substructure.txt"));
  if (!sdf || reference.size() < 11) {
    w.error = "no " + folder + "/nci-5k.sdf: run vokalib/search/bench/rdkit_substructure_reference.py " + folder;
    return w;
  }
  for (size_t k = 1; k < reference.size(); ++k) {
    std::istringstream f(reference[k]);
    Query q;
    f >> q.name >> q.rdkitMs;
    for (int32_t n; f >> n;) q.rdkitHits.insert(n);
    q.sketch = ReadQuery(q.name);
    if (q.sketch) w.queries.push_back(q);
  }
  static bool started = DSInit(10, nullptr) == 1;
  (void)started;
  std::vector<std::string> sdfLines;
  for (std::string line; std::getline(sdf, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    sdfLines.push_back(line);
  }
  int32_t perCopy = 0;
  for (const std::string& line : sdfLines) perCopy += line == "$$$$";
  const int32_t copies = large ? kLargeCopies : 1;
  w.structures = perCopy * copies;
  if (large && (w.db = OpenKeptLarge(w.structures)) > 0) {
    std::fprintf(stderr, "%s: %d structures from the kept database\n", EngineName(engine), w.structures);
    w.ready = true;
    return w;
  }
  std::string db;
  // Only making and opening the database need answers (the host
  // password); afterwards no callback runs, as in the file-only benchmark.
  DSSetStatusCallback(AnswerHost);
  bool made = CreateDatabase(engine, &db, &w.error);
  w.db = made ? DSOpen(db.c_str()) : -1;
  DSSetStatusCallback(nullptr);
  if (!made) {
    char text[260] = "";
    int32_t major = 0, minor = 0;
    DSGetErrorText(text, sizeof text, &major, &minor);
    if (w.error.empty()) w.error = std::string("the database cannot be made: ") + text;
    return w;
  }
  if (w.db <= 0) {
    w.error = std::string("the ") + EngineName(engine) + " database cannot be opened";
    return w;
  }
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> record;
  int32_t id = 0;
  for (int32_t copy = 0; copy < copies; ++copy)
  for (const std::string& line : sdfLines) {
    if (line != "$$$$") {
      record.push_back(line);
      continue;
    }
    ++id;
    Sketch* s = nci::ReadRecord(record);
    record.clear();
    DSSetCursorContext(0);
    DSNewEntry();
    DSPutField(1, &id, sizeof id);
    if (s) DSPutField(kMol, s, -1);
    DisposeSketch(s);
    if (id % 100 == 0) DSFlushPendingUpdates(nullptr);
  }
  DSFlushPendingUpdates(nullptr);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  w.loadMsPerStructure = ms / id;
  std::fprintf(stderr, "%s: loaded %d structures: %.3f ms per structure (molfile reader and store calls)\n",
               EngineName(engine), id, w.loadMsPerStructure);
  // Screened against unscreened and against RDKit, once per query (on the
  // small sets: the large one holds the same structures again).
  Session* session = CurrentSession();
  for (Query& q : w.queries) {
    if (large) break;
    DSFindAll();
    g_candidates = 0;
    DSSetStatusCallback(CountCandidates);
    DSSubStructureSearch(q.sketch, kMol, 0);
    DSSetStatusCallback(nullptr);
    std::set<int32_t> screened = HitNumbers();
    std::vector<int64_t> entries;
    Sketch* prepared = CopySketchForMatch(q.sketch);
    ScanStructures(session, kMol, StructureScreen(), nullptr,
                   [&](const StoredStructure& row) { return FitStored(kMol, prepared, row); }, &entries);
    DisposeSketchAndMatchData(prepared);
    std::set<int32_t> unscreened;
    for (int64_t entry : entries) unscreened.insert(static_cast<int32_t>(entry));  // entry ids follow the file
    std::fprintf(stderr, "%-16s %5d candidates, %5zu hits, RDKit %5zu; screened only:%s; unscreened only:%s; here only:%s; RDKit only:%s\n",
                 q.name.c_str(), g_candidates, screened.size(), q.rdkitHits.size(), Listed(Difference(screened, unscreened)).c_str(),
                 Listed(Difference(unscreened, screened)).c_str(), Listed(Difference(screened, q.rdkitHits)).c_str(),
                 Listed(Difference(q.rdkitHits, screened)).c_str());
  }
  w.ready = true;
  return w;
}

// Each set is made when a benchmark first asks for it, so that a filter
// naming one engine loads only that one.
World& TheWorld(int engine) {
  if (engine == kSqliteLarge) {
    static World large = MakeWorld(kSqliteLarge);
    return large;
  }
  if (engine == kPostgres) {
    static World postgres = MakeWorld(kPostgres);
    return postgres;
  }
  static World sqlite = MakeWorld(kSqlite);
  return sqlite;
}

void BM_Screened(benchmark::State& state) {
  World& w = TheWorld(static_cast<int>(state.range(1)));
  if (!w.ready) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  if (static_cast<size_t>(state.range(0)) >= w.queries.size()) {
    state.SkipWithError("no such query in RDKit's figures: run the reference script again");
    return;
  }
  Query& q = w.queries[static_cast<size_t>(state.range(0))];
  state.SetLabel(q.name + " " + EngineName(static_cast<int>(state.range(1))));
  DSPushDB(w.db);
  // Repeated searches are timed: the first, which reads the structures
  // that pass the keys from their stored bytes, is not.
  DSFindAll();
  DSSubStructureSearch(q.sketch, kMol, 0);
  for (auto _ : state) {
    DSFindAll();
    benchmark::DoNotOptimize(DSSubStructureSearch(q.sketch, kMol, 0));
  }
  state.counters["rdkit_ms"] = q.rdkitMs;
  state.counters["hits"] = static_cast<double>(DSGetCursorTot(1));
  DSPopDB();
}
BENCHMARK(BM_Screened)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 15, 1), {kSqlite, kPostgres, kSqliteLarge}})
    ->Unit(benchmark::kMillisecond);

// The first search after the database is opened, on the large set: the
// rows that pass the keys are read from the file (their fit forms, or
// for rows without them the stored bytes, unpacked and kept for later
// searches). The counters give RDKit's time for the same query over the
// molecules it holds in memory and the growth of the peak resident memory
// over the search (with fit forms mostly the engine's page cache). One
// iteration per run: a later one would find the memory already grown (so
// do the searches before it, and the load when the database is made: run
// it alone, --benchmark_filter=BM_FirstSearch, on a kept database).
void BM_FirstSearch(benchmark::State& state) {
  World& w = TheWorld(kSqliteLarge);
  if (!w.ready) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const std::string name = "benzene";
  Query* q = nullptr;
  for (Query& candidate : w.queries)
    if (candidate.name == name) q = &candidate;
  if (!q) {
    state.SkipWithError("no such query in RDKit's figures: run the reference script again");
    return;
  }
  state.SetLabel(name + " " + EngineName(kSqliteLarge));
  DSPushDB(w.db);
  double peakGrowthMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetStoredTargets();  // as the first search after an open
    DSFindAll();
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    state.ResumeTiming();
    benchmark::DoNotOptimize(DSSubStructureSearch(q->sketch, kMol, 0));
    state.PauseTiming();
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    peakGrowthMb = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
    state.ResumeTiming();
  }
  state.counters["rdkit_ms"] = q->rdkitMs;
  state.counters["hits"] = static_cast<double>(DSGetCursorTot(1));
  state.counters["peak_growth_mb"] = peakGrowthMb;
  DSPopDB();
}
BENCHMARK(BM_FirstSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  World& w = TheWorld(static_cast<int>(state.range(0)));
  if (!w.ready) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  state.SetLabel(EngineName(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(w.structures);
  state.counters["ms_per_structure"] = w.loadMsPerStructure;
}
BENCHMARK(BM_Load)->Arg(kSqlite)->Arg(kPostgres)->Iterations(1);

}  // namespace
