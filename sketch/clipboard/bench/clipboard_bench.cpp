// Clipboard and transfer figures for a 10,000-atom sketch (100 chains of
// 100 atoms): rendering a copy to the Windows clipboard (packed sketch,
// picture carrying it, link formats), pasting it back from there, and the
// packed sketch requested from and poked to a second process over DDE.
//
// The second process is this binary again, started with
// VOKA_BENCH_ROLE=dde-peer: it serves the item "box1" of topic "T" as the
// database program does and takes pokes. Everything runs under a private
// VOKA_HOME made for the run.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_list.h"
#include "core/framework/startup.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds zigzag chain sketches and times them on two routes. On the clipboard route CopyWhole
// selects and copies, FlushClipSketch does the timed rendering, and PasteSketch reads the result
// into an empty sketch. On the DDE route the benchmark forks and re-executes the binary, and main
// sends that child to RunPeer, which packs a sketch into g_packed before it registers its topic.
// Pump waits until the child can be reached, Serve then answers requests and pokes, and Execute
// ends the child. Home and OpenDrawingTarget do their setup once per process.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int32_t kChains = 100;
constexpr int32_t kChainAtoms = 100;

// A private home for the run, made before anything reads VOKA_HOME.
const std::string& Home() {
  static std::string home = [] {
    // A VOKA_HOME already set is kept only if the role is set too. Without a role it is replaced,
    // so a run never works in the user's own home.
    if (const char* given = std::getenv("VOKA_HOME"); given != nullptr && std::getenv("VOKA_BENCH_ROLE"))
      return std::string(given);
    char pattern[] = "/tmp/clipboard-bench-XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    // Set in the environment so that the peer inherits the same home through fork and execl.
    setenv("VOKA_HOME", made.c_str(), 1);
    return made;
  }();
  return home;
}

Sketch* BigSketch(int32_t chains = kChains) {
  // A chain takes 100 atoms and 99 bonds, so 200 places each are enough: 100 chains need 19,900 of
  // the 20,016 asked for.
  Sketch* s = NewSketch(chains * kChainAtoms * 2 + 16);
  for (int32_t c = 0; c < chains; ++c) {
    int32_t previous = -1;
    for (int32_t k = 0; k < kChainAtoms; ++k) {
      // Atoms step 130 across and alternate by 75 in height, and chains lie 600 apart: atom 1 of
      // chain 2 is at (610, 1755).
      SkPoint p{480 + 130 * k, 480 + 600 * c + (k % 2) * 75};
      int32_t atom = AddAtomObj(s, p);
      if (previous >= 0) AddBondObj(s, 1, previous, atom);
      previous = atom;
    }
  }
  GroupSketchFragments(s);
  CalcSketchBounds(s);
  return s;
}

// A window whose drawing target is open with virtual mapping on, as the
// rendering needs one.
void OpenDrawingTarget() {
  // The static initializer runs once, however often the library calls the benchmark functions, so
  // the window class and fonts are not set up again.
  static bool done = [] {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "VokaClipboardBench";
    RegisterClassA(&c);
    auto* r = new QELWindowRecord{};
    r->window = CreateWindowExA(0, "VokaClipboardBench", "clip", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0,
                                0, nullptr);
    RECT local{0, 0, kWidth - 1, kHeight - 1};
    // 7.5 virtual units to a pixel with inclusive far edges: 800 by 600 pixels become 0..5999 by
    // 0..4499.
    RECT virt{0, 0, static_cast<int32_t>(kWidth * 7.5) - 1, static_cast<int32_t>(kHeight * 7.5) - 1};
    QELSetVirtualCoords(r, &local, &virt);
    QELCreateDefaultObjects();
    QELBuildFontList();
    InitMoleculeFontTable();
    QELInitDataFormats();
    QELPushWindow(r);
    QELSetVirtualOn();
    return true;
  }();
  (void)done;
}

void CopyWhole(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
  EditCutCopyClear(s, kClipCopy);
}

// The copy is made anew for each iteration with the clock stopped, so the figure covers
// FlushClipSketch alone.
void BM_RenderCopyOf10000Atoms(benchmark::State& state) {
  Home();
  OpenDrawingTarget();
  Sketch* s = BigSketch();
  for (auto _ : state) {
    state.PauseTiming();
    CopyWhole(s);
    state.ResumeTiming();
    FlushClipSketch();
  }
  state.counters["atoms"] = kChains * kChainAtoms;
  DisposeSketch(s);
}
BENCHMARK(BM_RenderCopyOf10000Atoms)->Unit(benchmark::kMillisecond);

void BM_PasteBack10000Atoms(benchmark::State& state) {
  Home();
  OpenDrawingTarget();
  Sketch* s = BigSketch();
  CopyWhole(s);
  // Flushed while the source sketch still exists; it is disposed of before the first paste.
  FlushClipSketch();
  DisposeSketch(s);
  for (auto _ : state) {
    state.PauseTiming();
    Sketch* target = NewSketch(16);
    state.ResumeTiming();
    if (PasteSketch(target, 1) != 1) state.SkipWithError("nothing pasted");
    state.PauseTiming();
    if (CountAtomsInTree(target, 0, 1) != kChains * kChainAtoms) state.SkipWithError("atoms lost");
    DisposeSketch(target);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteBack10000Atoms)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ DDE

std::string g_packed;

// A poke hands its block over, and it is freed here; the 1 returned is an acceptance mark, not a
// handle. Any other event gets a newly allocated copy of g_packed, with its length in *size,
// whatever item or format was asked for.
HGLOBAL Serve(int32_t event, HGLOBAL data, int32_t, int32_t, int32_t, int32_t* size) {
  if (event == kQELDDETakePoke) {
    GlobalFree(data);
    return static_cast<HGLOBAL>(1);
  }
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, g_packed.size());
  std::memcpy(GlobalLock(h), g_packed.data(), g_packed.size());
  GlobalUnlock(h);
  *size = static_cast<int32_t>(g_packed.size());
  return h;
}

int Execute(const char*, const char* command) {
  // The quit message makes GetMessageA return 0, which ends the loop in RunPeer.
  if (std::strcmp(command, "Quit") == 0) PostQuitMessage(0);
  return 1;
}

// Copies by length, since packed data may contain zero bytes. The packed block is freed here; the
// sketch stays with the caller.
std::string Pack(Sketch* s) {
  int32_t length = 0;
  QELGlobalHandle packed = PackSketch(s, &length);
  std::string bytes(static_cast<const char*>(QELGlobalLock(packed)), static_cast<size_t>(length));
  QELGlobalUnlock(packed);
  qelGlobalFree(packed);
  return bytes;
}

// The peer's whole life: serve until "Quit".
int RunPeer() {
  VokaSetIdleWait(60000);
  VokaClockUseReal();
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Base");
  QELInitDataFormats();
  const char* chains = std::getenv("VOKA_BENCH_CHAINS");
  Sketch* s = BigSketch(chains != nullptr ? std::atoi(chains) : kChains);
  g_packed = Pack(s);
  DisposeSketch(s);
  // Comes after packing, so a client that gets through finds g_packed filled. On failure the
  // parent sees no exit code, only Pump running out of time.
  if (QELDDEInitialize() != 1) return 2;
  QELDDERegisterExecuteCallback(Execute);
  int32_t topic = QELDDECreateTopic("T", 0, 0);
  QELDDEAddTopicItem(topic, "box1", Serve, 1);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  QELDDETerminate();
  return 0;
}

// Retries every 10 ms, handling waiting messages before each attempt. Only the sleeps count
// towards the limit, so slow connection attempts lengthen the wait.
bool Pump(int limitMs) {
  for (int waited = 0; waited <= limitMs; waited += 10) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (QELDDEClientConnect("VOKABase", "T") != 0) return true;
    poll(nullptr, 0, 10);
  }
  return false;
}

void BM_PackedSketchRequestAndPoke(benchmark::State& state) {
  Home();
  VokaClockUseReal();
  // The answers come from another process: waits must not end as idle.
  VokaSetIdleWait(30000);
  QELInitDataFormats();
  QELDDEInitialize();
  QELClientSetTimeout(30000);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VOKA_BENCH_ROLE", "dde-peer", 1);
    setenv("VOKA_BENCH_CHAINS", std::to_string(state.range(0)).c_str(), 1);
    execl("/proc/self/exe", "peer", static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit keeps the child from running the parent's exit handlers.
    _exit(127);
  }
  // The limit has to cover the peer building and packing its whole sketch, which it does before it
  // can answer.
  if (!Pump(20000)) {
    state.SkipWithError("the peer did not come up");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return;
  }
  int64_t bytes = 0;
  for (auto _ : state) {
    HGLOBAL h = QELDDEClientRequest("VOKABase", "T", "box1", kQELDataFormatSketch, nullptr);
    if (h == 0) {
      state.SkipWithError("no data");
      break;
    }
    bytes += static_cast<int64_t>(GlobalSize(h));
    // The block just received is sent back as it is, and is still needed afterwards for its size
    // and the free below.
    if (!QELDDEClientPoke("VOKABase", "T", "box1", h, kQELDataFormatSketch, nullptr)) {
      std::fprintf(stderr, "poke of %zu bytes refused, error %u\n", static_cast<size_t>(GlobalSize(h)),
                   static_cast<unsigned>(QELDDEGetLastError()));
      state.SkipWithError("poke refused");
    }
    bytes += static_cast<int64_t>(GlobalSize(h));
    GlobalFree(h);
  }
  state.SetBytesProcessed(bytes);
  // Each round trip counts the block twice, hence the half: 3 iterations of 1,000 bytes add up to
  // 6,000, and 6,000 / 2 / 3 gives 1,000. The test avoids dividing by zero.
  state.counters["packed_bytes"] = state.iterations() > 0 ? static_cast<double>(bytes / 2 / state.iterations()) : 0;
  QELDDEClientExecute("VOKABase", "System", "Quit", nullptr);
  QELDDEClientDisconnect("VOKABase", "T");
  for (int waited = 0; waited < 5000 && waitpid(pid, nullptr, WNOHANG) != pid; waited += 10) poll(nullptr, 0, 10);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  QELDDETerminate();
}
// 1 and 100 chains: a 100-atom and a 10,000-atom sketch.
BENCHMARK(BM_PackedSketchRequestAndPoke)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The peer runs instead of the benchmarks when the role says so.
int main(int argc, char** argv) {
  const char* role = std::getenv("VOKA_BENCH_ROLE");
  // Tested before the library starts; otherwise the peer would run the benchmarks and fork peers
  // of its own.
  if (role != nullptr && std::strcmp(role, "dde-peer") == 0) return RunPeer();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
