// Whole-process conversion of the NCI sample (200 SD records to one
// molfile each, and to one multi-SMILES file): fylgar32 from its command
// line beside obabel doing the same. The obabel run says so and stops when obabel is not installed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare environ. Handing it to posix_spawnp gives the child
// this process's environment, PATH included.
extern char** environ;

namespace {
namespace fs = std::filesystem;

// `max_rss_kb`, when given, receives the child's peak resident size.
int Run(std::vector<std::string> args, const std::string& cwd, long* max_rss_kb = nullptr) {
  // The pointers lead into args, which is taken by value so that its strings are writable and stay
  // alive until the child has been spawned. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  fs::path old = fs::current_path();
  // The spawn call is given no folder, so the parent changes its own and the child inherits it.
  // Relative names such as data/nci.sdf depend on this. The current folder belongs to the whole
  // process, so no other thread may rely on it meanwhile.
  fs::current_path(cwd);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  fs::current_path(old);
  // posix_spawnp returns the error number itself. With no child started there is nothing to wait
  // for.
  if (rc != 0) return -1;
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child, so an earlier and larger child cannot raise the
  // peak size.
  wait4(pid, &status, 0, &usage);
  if (max_rss_kb) *max_rss_kb = usage.ru_maxrss;
  // A child ended by a signal gives -1, so a test against 0 catches a crash as well as a failing
  // exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A temporary folder with the program in prog and the sample in data. It lives as long as one
// benchmark function and is set up before the timed loop starts.
struct Work {
  fs::path root;
  Work() {
    std::string tmpl = (fs::temp_directory_path() / "fybench-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer that
    // ends in a zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    root = mkdtemp(buf.data());
    fs::create_directories(root / "prog");
    fs::create_directories(root / "data");
    fs::copy_file(FYLGAR32_PATH, root / "prog/fylgar32");
    fs::copy_file(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf", root / "data/nci.sdf");
  }
  ~Work() {
    // With an error code remove_all reports a failed deletion there instead of throwing, which a
    // destructor must not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Leaves just the sample in data, so that no iteration starts with the files an earlier one put
  // there.
  void Clean() {
    for (auto& e : fs::directory_iterator(root / "data")) {
      if (e.path().filename() != "nci.sdf") fs::remove(e.path());
    }
  }
};

void BM_Fylgar32SdToMolfiles(benchmark::State& state) {
  Work w;
  std::string mask = "/F:" + (w.root / "data/*.sdf").string();
  for (auto _ : state) {
    if (Run({(w.root / "prog/fylgar32").string(), "/I:SD", "/O:MOL", mask}, w.root) != 0) {
      // SkipWithError marks the run as failed but does not leave the loop; the return does.
      state.SkipWithError("fylgar32 failed");
      return;
    }
    // Deleting up to hundreds of result files is kept out of the measured time.
    state.PauseTiming();
    w.Clean();
    state.ResumeTiming();
  }
}

// Looks through PATH itself, so nothing is started. For "/usr/bin:/bin" it tests /usr/bin/obabel,
// moves start to 9, tests /bin/obabel and stops, since no colon follows. Empty entries are passed
// over.
bool HaveObabel() {
  const char* path = getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/obabel").c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

void BM_ObabelSdToMolfiles(benchmark::State& state) {
  if (!HaveObabel()) {
    state.SkipWithError("obabel is not installed (Debian package openbabel): no comparison");
    return;
  }
  Work w;
  for (auto _ : state) {
    // The relative names work because Run starts the child in root. The -m switch asks for one
    // output file per record, to match the molfiles of fylgar32.
    Run({"obabel", "-isdf", "data/nci.sdf", "-omol", "-O", "data/out.mol", "-m"},
        w.root.string());
    state.PauseTiming();
    w.Clean();
    state.ResumeTiming();
  }
}

void BM_Fylgar32SdToSmiles(benchmark::State& state) {
  Work w;
  std::string mask = "/F:" + (w.root / "data/*.sdf").string();
  for (auto _ : state) {
    if (Run({(w.root / "prog/fylgar32").string(), "/I:SD", "/O:SMI", mask}, w.root) != 0) {
      state.SkipWithError("fylgar32 failed");
      return;
    }
    state.PauseTiming();
    w.Clean();
    state.ResumeTiming();
  }
}

void BM_ObabelSdToSmiles(benchmark::State& state) {
  if (!HaveObabel()) {
    state.SkipWithError("obabel is not installed (Debian package openbabel): no comparison");
    return;
  }
  Work w;
  for (auto _ : state) {
    Run({"obabel", "-isdf", "data/nci.sdf", "-osmi", "-xn", "-O", "data/out.smi"}, w.root.string());
    state.PauseTiming();
    w.Clean();
    state.ResumeTiming();
  }
}

// A large SD file (the NCI sample 50 times over, about 20 MB, 10,000
// records) to one SD file: the time must grow with the records only.
struct BigWork : Work {
  // The base constructor has already made the folders and copied the sample. The sample is read
  // and then removed, so the *.sdf mask meets big.sdf alone: 50 times 200 records are 10,000.
  BigWork() {
    std::string sample = ReadAll(root / "data/nci.sdf");
    fs::remove(root / "data/nci.sdf");
    FILE* f = std::fopen((root / "data/big.sdf").c_str(), "wb");
    for (int i = 0; f && i < 50; ++i) std::fwrite(sample.data(), 1, sample.size(), f);
    if (f) std::fclose(f);
  }
  // Static, so that HugeWork can use it without building a temporary folder. A file that cannot be
  // opened gives an empty text.
  static std::string ReadAll(const fs::path& p) {
    std::string text;
    FILE* f = std::fopen(p.c_str(), "rb");
    char buf[65536];
    size_t n;
    while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    if (f) std::fclose(f);
    return text;
  }
  // Stands in for Clean, which would delete big.sdf because it spares only nci.sdf. An SD result
  // left in data would match the *.sdf mask in the next iteration.
  void CleanBig() {
    for (auto& e : fs::directory_iterator(root / "data")) {
      if (e.path().filename() != "big.sdf") fs::remove(e.path());
    }
  }
};

void BM_Fylgar32BigSdToSd(benchmark::State& state) {
  BigWork w;
  std::string mask = "/F:" + (w.root / "data/*.sdf").string();
  for (auto _ : state) {
    if (Run({(w.root / "prog/fylgar32").string(), "/I:SD", "/O:SD", mask}, w.root) != 0) {
      state.SkipWithError("fylgar32 failed");
      return;
    }
    state.PauseTiming();
    w.CleanBig();
    state.ResumeTiming();
  }
}

void BM_ObabelBigSdToSd(benchmark::State& state) {
  if (!HaveObabel()) {
    state.SkipWithError("obabel is not installed (Debian package openbabel): no comparison");
    return;
  }
  BigWork w;
  for (auto _ : state) {
    Run({"obabel", "-isdf", "data/big.sdf", "-osdf", "-O", "data/out.sdf"}, w.root.string());
    state.PauseTiming();
    w.CleanBig();
    state.ResumeTiming();
  }
}

// A 200 MB SD file (the NCI sample 500 times over, 100,000 records) made
// once in the build folder, converted to one SD file, to one molfile per
// record and to one multi-SMILES file, by fylgar32 and by obabel in the same run. The counters give
// both wall times, their ratio (ours over obabel's) and fylgar32's peak
// resident size, which must not grow with the file.
struct HugeWork {
  // Unlike Work this folder has a fixed place and no destructor, so the large input is still there
  // for the next run.
  fs::path root = fs::path(FYLGAR32_BENCH_DIR) / "huge-sd";
  fs::path input = root / "data/huge.sdf";
  static constexpr int kCopies = 500;
  HugeWork() {
    fs::create_directories(root / "prog");
    fs::create_directories(root / "data");
    // The program as installed: its font metrics and settings beside it.
    fs::path program = FYLGAR32_PATH;
    for (const char* file : {"fylgar32", "fyfont1.mfm", "eps.ini"}) {
      std::error_code ec;
      // Overwriting replaces copies left by an earlier run. A failed copy does not throw, so a
      // missing side file does not end the setup.
      fs::copy_file(program.parent_path() / file, root / "prog" / file,
                    fs::copy_options::overwrite_existing, ec);
    }
    std::string sample =
        BigWork::ReadAll(std::string(VOKA_TEST_DATA_DIR) + "/molecules/nci-200.sdf");
    std::error_code ec;
    // Size alone decides whether the input is reused. A missing file gives the largest possible
    // value, and one cut short is too small, so both are written again.
    if (fs::file_size(input, ec) == sample.size() * kCopies) return;
    FILE* f = std::fopen(input.c_str(), "wb");
    for (int i = 0; f && i < kCopies; ++i) std::fwrite(sample.data(), 1, sample.size(), f);
    if (f) std::fclose(f);
  }
  // Everything but the input, so each run starts from the same folder.
  void Clean() {
    std::error_code ec;
    fs::remove_all(root / "out", ec);
    // The folder must exist again before obabel runs, because Run changes into it.
    fs::create_directories(root / "out");
    for (auto& e : fs::directory_iterator(root / "data")) {
      if (e.path() != input) fs::remove(e.path());
    }
  }
};

// Returns the elapsed wall time and passes the exit code out through rc. The steady clock is not
// moved by changes to the system time.
double Seconds(const std::function<int()>& run, int* rc) {
  auto start = std::chrono::steady_clock::now();
  *rc = run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration times fylgar32 first and then, if installed, obabel on the same input, with a
// Clean before either. Without obabel our own time and peak size are still reported.
void HugeBesideObabel(benchmark::State& state, const char* ours_format,
                      std::vector<std::string> obabel_args) {
  HugeWork w;
  bool obabel = HaveObabel();
  std::string mask = "/F:" + w.input.string();
  for (auto _ : state) {
    w.Clean();
    long rss = 0;
    int rc = 0;
    double ours = Seconds(
        [&] {
          return Run({(w.root / "prog/fylgar32").string(), "/I:SD", std::string("/O:") + ours_format,
                      mask},
                     w.root.string(), &rss);
        },
        &rc);
    if (rc != 0) {
      state.SkipWithError("fylgar32 failed");
      return;
    }
    // Only our run counts as the iteration's time; the obabel run and the cleaning stay outside
    // it.
    state.SetIterationTime(ours);
    state.counters["ours_s"] = ours;
    // Linux gives the peak size in kilobytes, so 51200 becomes 50 MB.
    state.counters["max_rss_MB"] = static_cast<double>(rss) / 1024.0;
    if (!obabel) continue;
    w.Clean();
    std::vector<std::string> args = {"obabel", "-isdf", w.input.string()};
    args.insert(args.end(), obabel_args.begin(), obabel_args.end());
    double theirs = Seconds([&] { return Run(args, (w.root / "out").string()); }, &rc);
    state.counters["obabel_s"] = theirs;
    // Below 1 means fylgar32 was faster: 10 s against 20 s gives 0.5.
    state.counters["ratio"] = ours / theirs;
  }
  // Drops the last results, which can be as large as the input, but keeps the input for reuse.
  w.Clean();
  if (!obabel) state.SetLabel("obabel is not installed (Debian package openbabel): no comparison");
}

void BM_HugeSdToSd(benchmark::State& state) {
  HugeBesideObabel(state, "SD", {"-osdf", "-O", "out.sdf"});
}

void BM_HugeSdToMolfiles(benchmark::State& state) {
  HugeBesideObabel(state, "MOL", {"-omol", "-O", "out.mol", "-m"});
}

// One multi-SMILES file of every record, name after the string.
void BM_HugeSdToSmiles(benchmark::State& state) {
  HugeBesideObabel(state, "SMI", {"-osmi", "-O", "out.smi"});
}

// The work happens in a child process, whose processor time is not charged to the benchmark
// thread, so real time is what must be measured.
BENCHMARK(BM_Fylgar32SdToMolfiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ObabelSdToMolfiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Fylgar32SdToSmiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ObabelSdToSmiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Fylgar32BigSdToSd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ObabelBigSdToSd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Manual time takes the value given to SetIterationTime. The counters are assigned and not summed,
// so with more iterations they would show the last one alone.
BENCHMARK(BM_HugeSdToSd)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HugeSdToMolfiles)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HugeSdToSmiles)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
