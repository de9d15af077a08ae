// The DDE server: its command parser, and fylgar32 itself in a second
// process, driven by this process's window titled "vokadraw" as the
// drawing program would.
#include "converter/fylgar32/dde_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>

#include <filesystem>
#include <functional>

#include "platform/platform.h"
#include "platform/voka_home.h"
#include "program_runner.h"

namespace {

TEST(DdeCommands, ParsedAsTheDrawingProgramWritesThem) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> want;
  } cases[] = {
      {"[input(MOL)][Output(.SKC)] junk [voka]",
       {{"input", "MOL"}, {"output", ".SKC"}, {"voka", ""}}},
      {"[file(\"/tmp/My Data/a b.mol\")]", {{"file", "/tmp/My Data/a b.mol"}}},
      {"[file(/tmp/x/*.mol)   ]", {{"file", "/tmp/x/*.mol"}}},
      {"[ g o ]", {{"go", ""}}},
      {"[via(C\x01)]", {{"via", "C"}}},
      {"[label(\"a)]\")]", {{"label", "a)]"}}},
      {"[unterminated(", {}},
  };
  for (const Case& c : cases) {
    std::vector<FyDdeCommand> list;
    ASSERT_EQ(FyDdeParseCommands(c.text, &list), static_cast<int>(c.want.size())) << c.text;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].name, c.want[i].first) << c.text;
      EXPECT_EQ(list[i].argument, c.want[i].second) << c.text;
    }
  }
  std::string many;
  for (int i = 0; i < 15; ++i) many += "[temp]";
  std::vector<FyDdeCommand> list;
  EXPECT_EQ(FyDdeParseCommands(many.c_str(), &list), 12);
  // Paths keep any length; other arguments stop at 79 characters.
  std::string path = "/" + std::string(200, 'p');
  FyDdeParseCommands(("[file(" + path + ")][label(" + std::string(100, 'T') + ")]").c_str(), &list);
  EXPECT_EQ(list[0].argument, path);
  EXPECT_EQ(list[1].argument.size(), 79u);
}

// What the "vokadraw" window receives.
struct Received {
  UINT msg;
  HWND from;
  LPARAM lp;
  std::string text;  // report topic, EXECUTE commands or DATA bytes
};
std::vector<Received> g_seen;

std::string AtomText(ATOM a) {
  char buf[256] = {};
  GlobalGetAtomNameA(a, buf, sizeof buf);
  return buf;
}

std::string BlockBytes(HGLOBAL h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

LRESULT CALLBACK DrawProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  HWND from = static_cast<HWND>(wp);
  if (m < WM_DDE_FIRST || m > WM_DDE_LAST || from == h) return DefWindowProcA(h, m, wp, lp);
  Received r{m, from, lp, {}};
  if (m == WM_DDE_INITIATE) {
    if (AtomText(LOWORD(lp)) != "vokadraw") return 0;
    r.text = AtomText(HIWORD(lp));
    SendMessageA(from, WM_DDE_ACK, h, lp);
  } else if (m == WM_DDE_EXECUTE) {
    std::string bytes = BlockBytes(static_cast<HGLOBAL>(lp));
    r.text = bytes.c_str();
    PostMessageA(from, WM_DDE_ACK, h, PackDDElParam(WM_DDE_ACK, DDE_FACK, static_cast<UINT_PTR>(lp)));
  } else if (m == WM_DDE_DATA) {
    UINT_PTR data = 0, item = 0;
    UnpackDDElParam(m, lp, &data, &item);
    r.text = BlockBytes(static_cast<HGLOBAL>(data));
    GlobalFree(static_cast<HGLOBAL>(data));
  }
  g_seen.push_back(r);
  return 0;
}

class DdeServerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = prog_.root() + "/home";
    setenv("VOKA_HOME", home_.c_str(), 1);
    VokaHomeReset();
    g_seen.clear();
    // MOL in, TGF out before any EXECUTE.
    prog_.Write(prog_.Prog("FY.CFG"), "INPUT=4129\nOUTPUT=4131\nOVERWRITE=1\nPROGPATH=" +
                                          prog_.root() + "/prog\n");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DrawProc;
    wc.lpszClassName = "VokaDrawTest";
    RegisterClassA(&wc);
    draw_ = CreateWindowExA(0, "VokaDrawTest", "vokadraw", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0,
                            nullptr);
    VokaSetIdleWait(15000);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    DestroyWindow(draw_);
    UnregisterClassA("VokaDrawTest", 0);
    VokaSetIdleWait(0);
  }
  bool StartServer() {
    std::string exe = prog_.Prog("fylgar32");
    char* argv[] = {exe.data(), nullptr};
    std::vector<std::string> env_text = {"VOKA_HOME=" + home_, "VOKA_IDLE_WAIT_MS=20000"};
    for (char** e = environ; *e; ++e) {
      if (strncmp(*e, "VOKA_HOME=", 10) && strncmp(*e, "VOKA_IDLE_WAIT_MS=", 18)) env_text.push_back(*e);
    }
    std::vector<char*> env;
    for (auto& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), nullptr, nullptr, argv, env.data()) != 0) return false;
    for (int waited = 0; waited < 20000; waited += 10) {
      if (FindWindowA("FyMain", nullptr)) return true;
      poll(nullptr, 0, 10);
    }
    return false;
  }
  // Pumps this process's messages until the condition holds.
  static bool PumpUntil(const std::function<bool()>& done) {
    MSG m;
    while (!done()) {
      if (!GetMessageA(&m, 0, 0, 0)) return false;
      DispatchMessageA(&m);
    }
    return true;
  }
  static const Received* Last(UINT msg) {
    for (auto it = g_seen.rbegin(); it != g_seen.rend(); ++it)
      if (it->msg == msg) return &*it;
    return nullptr;
  }
  HGLOBAL Commands(const std::string& text) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, text.size() + 1);
    memcpy(GlobalLock(h), text.data(), text.size());
    GlobalUnlock(h);
    return h;
  }
  // A conversation with the server: its window, or 0 when none answered.
  HWND Connect() {
    g_seen.clear();
    ATOM app = GlobalAddAtomA("fylgar"), topic = GlobalAddAtomA("system");
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, draw_, MAKELPARAM(app, topic));
    GlobalDeleteAtom(app);
    GlobalDeleteAtom(topic);
    const Received* ack = Last(WM_DDE_ACK);
    return ack ? ack->from : 0;
  }
  // Sends commands that end with [voka] and waits for the report.
  bool ExecuteAndWait(HWND server, const std::string& text) {
    g_seen.clear();
    HGLOBAL commands = Commands(text);
    bool ok = PostMessageA(server, WM_DDE_EXECUTE, draw_, static_cast<LPARAM>(commands)) &&
              PumpUntil([] { return Last(WM_DDE_TERMINATE) != nullptr; });
    GlobalFree(commands);
    return ok;
  }
  static std::string Molfile() {
    return "ethanol\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
           "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "    2.2500    1.3000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
           "  1  2  1  0\n  2  3  1  0\nM  END\n";
  }

  ProgramDir prog_;
  std::string home_;
  pid_t pid_ = 0;
  HWND draw_ = 0;
};

TEST_F(DdeServerProcess, ConvertsFilesReportsAndAnswersRequests) {
  std::string dir = prog_.root() + "/data/lower case";
  std::filesystem::create_directories(dir);
  prog_.Write(dir + "/one.mol", Molfile());
  prog_.Write(dir + "/two.MOL", Molfile());
  ASSERT_TRUE(StartServer());
  ATOM app = GlobalAddAtomA("fylgar"), topic = GlobalAddAtomA("system");
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, draw_, MAKELPARAM(app, topic));
  const Received* ack = Last(WM_DDE_ACK);
  ASSERT_NE(ack, nullptr);
  HWND server = ack->from;
  // Atoms ignore case: the answer's names are the ones already known.
  EXPECT_EQ(GlobalFindAtomA("FYLGAR"), LOWORD(ack->lp));
  EXPECT_EQ(GlobalFindAtomA("SYSTEM"), HIWORD(ack->lp));

  // A batch of the folder's molfiles, reported back to us.
  g_seen.clear();
  HGLOBAL commands = Commands("[input(MOL)][output(.SKC)][file(\"" + dir + "/*.MOL\")][voka]");
  ASSERT_TRUE(PostMessageA(server, WM_DDE_EXECUTE, draw_, static_cast<LPARAM>(commands)));
  ASSERT_TRUE(PumpUntil([] { return Last(WM_DDE_TERMINATE) != nullptr; }));
  const Received* initiate = Last(WM_DDE_INITIATE);
  ASSERT_NE(initiate, nullptr);
  EXPECT_EQ(initiate->text, "NuvSuccess");
  const Received* report = Last(WM_DDE_EXECUTE);
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->text == dir + "/one.SKC" || report->text == dir + "/two.SKC") << report->text;
  EXPECT_TRUE(std::filesystem::exists(dir + "/one.SKC"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/two.SKC"));
  // Our EXECUTE was acknowledged with our own block.
  UINT_PTR status = 0, returned = 0;
  ASSERT_NE(Last(WM_DDE_ACK), nullptr);
  UnpackDDElParam(WM_DDE_ACK, g_seen.front().lp, &status, &returned);
  EXPECT_EQ(g_seen.front().msg, static_cast<UINT>(WM_DDE_ACK));
  EXPECT_EQ(returned, static_cast<UINT_PTR>(commands));
  GlobalFree(commands);
  std::string cfg = ProgramDir::Read(prog_.Prog("FY.CFG"));
  EXPECT_NE(cfg.find("INPUT=4129\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("OUTPUT=4131\n"), std::string::npos) << cfg;

  // A conversation again; a REQUEST without data is refused.
  g_seen.clear();
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, draw_, MAKELPARAM(app, topic));
  ATOM item = GlobalAddAtomA("structure");
  ASSERT_TRUE(PostMessageA(server, WM_DDE_REQUEST, draw_, MAKELPARAM(CF_TEXT, item)));
  ASSERT_TRUE(PumpUntil([] { return g_seen.size() >= 2; }));
  UnpackDDElParam(WM_DDE_ACK, g_seen[1].lp, &status, &returned);
  EXPECT_EQ(g_seen[1].msg, static_cast<UINT>(WM_DDE_ACK));
  EXPECT_EQ(status, 0u);

  // POKE a molfile, REQUEST it as TGF text.
  std::string mol = Molfile();
  HGLOBAL poke = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4 + mol.size());
  auto* p = static_cast<uint8_t*>(GlobalLock(poke));
  voka::PutLE16(p, DDE_FRELEASE);
  voka::PutLE16(p + 2, CF_TEXT);
  memcpy(p + 4, mol.data(), mol.size());
  GlobalUnlock(poke);
  g_seen.clear();
  ASSERT_TRUE(PostMessageA(server, WM_DDE_POKE, draw_, PackDDElParam(WM_DDE_POKE, poke, item)));
  ASSERT_TRUE(PumpUntil([] { return !g_seen.empty(); }));
  UnpackDDElParam(WM_DDE_ACK, g_seen[0].lp, &status, &returned);
  EXPECT_EQ(status, static_cast<UINT_PTR>(DDE_FACK));
  g_seen.clear();
  ASSERT_TRUE(PostMessageA(server, WM_DDE_REQUEST, draw_, MAKELPARAM(CF_TEXT, item)));
  ASSERT_TRUE(PumpUntil([] { return !g_seen.empty(); }));
  ASSERT_EQ(g_seen[0].msg, static_cast<UINT>(WM_DDE_DATA));
  const std::string& data = g_seen[0].text;
  ASSERT_GT(data.size(), 8u);
  EXPECT_EQ(voka::GetLE16(data.data()), DDE_FRESPONSE | DDE_FRELEASE);
  EXPECT_EQ(voka::GetLE16(data.data() + 2), CF_TEXT);
  std::string tgf = data.c_str() + 4;
  EXPECT_FALSE(tgf.empty());
  EXPECT_EQ(tgf.rfind("$Version: 1", 0), 0u) << tgf;
  EXPECT_NE(tgf.find("$Atom_type: 8"), std::string::npos) << tgf;  // the oxygen
  EXPECT_NE(tgf.find("$Endsketch:"), std::string::npos) << tgf;
  ASSERT_GT(data.size(), 4 + tgf.size());
  EXPECT_EQ(data[4 + tgf.size()], '\0');

  // [exit]: the program ends when we terminate.
  g_seen.clear();
  HGLOBAL bye = Commands("[exit]");
  ASSERT_TRUE(PostMessageA(server, WM_DDE_EXECUTE, draw_, static_cast<LPARAM>(bye)));
  ASSERT_TRUE(PumpUntil([] { return !g_seen.empty(); }));
  GlobalFree(bye);
  ASSERT_TRUE(PostMessageA(server, WM_DDE_TERMINATE, draw_, 0));
  int status_code = 0;
  ASSERT_EQ(waitpid(pid_, &status_code, 0), pid_);
  pid_ = 0;
  ASSERT_TRUE(WIFEXITED(status_code));
  EXPECT_EQ(WEXITSTATUS(status_code), 1);  // the quit value of an ended session
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  GlobalDeleteAtom(item);
}

// Clipboard bytes of a format, as the test process reads them.
std::string ClipBytes(UINT format, HWND owner) {
  std::string bytes;
  if (!OpenClipboard(owner)) return bytes;
  if (HANDLE h = GetClipboardData(format)) bytes = BlockBytes(static_cast<HGLOBAL>(h));
  CloseClipboard();
  return bytes;
}

TEST_F(DdeServerProcess, ClipboardConversionAnswersOnTheClipboard) {
  // The molfile is put on the clipboard as the drawing program's text.
  std::string mol = Molfile();
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, mol.size() + 1);
  memcpy(GlobalLock(text), mol.data(), mol.size());
  GlobalUnlock(text);
  ASSERT_TRUE(OpenClipboard(draw_));
  EmptyClipboard();
  ASSERT_TRUE(SetClipboardData(CF_TEXT, text));
  CloseClipboard();
  ASSERT_TRUE(StartServer());
  // Found on the clipboard, converted to a sketch, offered under the
  // drawing program's own format in place of the text.
  HWND server = Connect();
  ASSERT_TRUE(server);
  ASSERT_TRUE(ExecuteAndWait(server, "[input(?\?\?)][output(.SKC)][via(C)][go][voka]"));
  ASSERT_NE(Last(WM_DDE_INITIATE), nullptr);
  EXPECT_EQ(Last(WM_DDE_INITIATE)->text, "NuvSuccess");
  UINT qelsk = RegisterClipboardFormatA("QELSK");
  std::string sketch = ClipBytes(qelsk, draw_);
  ASSERT_GT(sketch.size(), 4u);
  EXPECT_EQ(sketch.substr(0, 4), std::string("\x01\x03\x00\x04", 4));
  EXPECT_EQ(sketch.back(), '\0');
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // Now the sketch back as SMILES text: the input is found again.
  server = Connect();
  ASSERT_TRUE(ExecuteAndWait(server, "[input(?\?\?)][output(.SMI)][via(C)][go][voka]"));
  std::string smiles = ClipBytes(CF_TEXT, draw_);
  EXPECT_EQ(std::string(smiles.c_str()).substr(0, 3), "CCO") << smiles;
  // A picture with the structure inside, the SMILES text kept (K).
  server = Connect();
  ASSERT_TRUE(ExecuteAndWait(server, "[input(SMI)][output(WMF)][via(K)][go][voka]"));
  EXPECT_EQ(std::string(ClipBytes(CF_TEXT, draw_).c_str()), std::string(smiles.c_str()));
  ASSERT_TRUE(OpenClipboard(draw_));
  HANDLE pict = GetClipboardData(CF_METAFILEPICT);
  std::string metafile;
  if (pict) {
    HMETAFILE mf = static_cast<const METAFILEPICT*>(GlobalLock(pict))->hMF;
    GlobalUnlock(pict);
    UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
    metafile.resize(n);
    if (n) GetMetaFileBitsEx(mf, n, metafile.data());
  }
  CloseClipboard();
  EXPECT_NE(metafile.find("NUVGRAPH"), std::string::npos);
  EXPECT_LT(metafile.find("NUVGRAPH"), 200u);  // the comment comes first
  // The settings the conversion used are not kept.
  std::string cfg = ProgramDir::Read(prog_.Prog("FY.CFG"));
  EXPECT_NE(cfg.find("INPUT=4129\n"), std::string::npos) << cfg;
  ASSERT_TRUE(PostMessageA(server, WM_DDE_TERMINATE, draw_, 0));
}

// x and y of the molfile's atom lines.
std::vector<std::pair<double, double>> AtomPositions(const std::string& molfile) {
  std::vector<std::pair<double, double>> xy;
  auto counts = MolfileCounts(molfile);
  size_t line = 0;
  for (int k = 0; k < 4 && line != std::string::npos; ++k) line = molfile.find('\n', line) + 1;
  for (int i = 0; i < counts.first && line + 20 <= molfile.size(); ++i) {
    xy.emplace_back(std::stod(molfile.substr(line, 10)), std::stod(molfile.substr(line + 10, 10)));
    line = molfile.find('\n', line) + 1;
  }
  return xy;
}

TEST_F(DdeServerProcess, RotationAndMirrorTurnTheWrittenMolecule) {
  std::string dir = prog_.root() + "/data";
  prog_.Write(dir + "/e.txt", Molfile());
  ASSERT_TRUE(StartServer());
  auto convert = [&](const std::string& orientation) {
    HWND server = Connect();
    ASSERT_TRUE(server);
    ASSERT_TRUE(ExecuteAndWait(server, "[input(MOL)][output(.MOL)][over(Y)]" + orientation + "[file(\"" + dir +
                                           "/e.txt\")][voka]"));
  };
  // The first C-C bond points to +x in the file.
  convert("");
  auto plain = AtomPositions(ProgramDir::Read(dir + "/e.MOL"));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_GT(plain[1].first - plain[0].first, 0.9);
  EXPECT_NEAR(plain[1].second, plain[0].second, 0.01);
  // Turned by 90 degrees clockwise it points to -y.
  convert("[rot(90)]");
  auto turned = AtomPositions(ProgramDir::Read(dir + "/e.MOL"));
  ASSERT_EQ(turned.size(), 3u);
  EXPECT_NEAR(turned[1].first, turned[0].first, 0.01);
  EXPECT_LT(turned[1].second - turned[0].second, -0.9);
  // Counter-clockwise (a negative angle) it points to +y; an angle outside
  // -359..359 is not taken, and the bond keeps pointing to +x.
  convert("[rot(-90)]");
  auto back = AtomPositions(ProgramDir::Read(dir + "/e.MOL"));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_NEAR(back[1].first, back[0].first, 0.01);
  EXPECT_GT(back[1].second - back[0].second, 0.9);
  convert("[rot(400)]");
  auto kept = AtomPositions(ProgramDir::Read(dir + "/e.MOL"));
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_GT(kept[1].first - kept[0].first, 0.9);
  EXPECT_NEAR(kept[1].second, kept[0].second, 0.01);
  // Mirrored left to right it points to -x; the switches do not outlive
  // the command that set them.
  convert("[flip(H)]");
  auto mirrored = AtomPositions(ProgramDir::Read(dir + "/e.MOL"));
  ASSERT_EQ(mirrored.size(), 3u);
  EXPECT_LT(mirrored[1].first - mirrored[0].first, -0.9);
  EXPECT_NEAR(mirrored[1].second, mirrored[0].second, 0.01);
}

// The y at which the metafile draws `text` (META_EXTTEXTOUT: y, x, count,
// options, the characters), -1 when it does not.
int TextY(const std::string& wmf, const std::string& text) {
  size_t at = 22 + 18;  // the placeable header, then the metafile's own
  while (at + 6 <= wmf.size()) {
    const uint32_t words = voka::GetLE32(wmf.data() + at);
    if (words < 3) break;
    if (voka::GetLE16(wmf.data() + at + 4) == 0x0a32 && at + 14 <= wmf.size()) {
      const uint16_t count = voka::GetLE16(wmf.data() + at + 10);
      const uint16_t options = voka::GetLE16(wmf.data() + at + 12);
      const size_t chars = at + 14 + (options ? 8 : 0);
      if (chars + count <= wmf.size() && wmf.compare(chars, count, text) == 0) {
        return static_cast<int16_t>(voka::GetLE16(wmf.data() + at + 6));
      }
    }
    at += static_cast<size_t>(words) * 2;
  }
  return -1;
}

// What one EXECUTE sets holds for its conversion only: hyd(Y) keeps the
// hydrogens of the file converted and KEEPH is as before afterwards;
// vokafile writes the result to the file named, its case kept; label(T)
// and label(B) put the molecule's name above or below the picture.
TEST_F(DdeServerProcess, OptionsOfOneExecuteAndTheReportFile) {
  std::string dir = prog_.root() + "/data/dde";
  std::filesystem::create_directories(dir);
  prog_.Write(dir + "/methane.mol", ProgramDir::Read(std::string(FYLGAR32_SCRIPT_DIR) + "/data/methane-h.mol"));
  prog_.Write(dir + "/ethanol.mol", Molfile());
  ASSERT_TRUE(StartServer());
  HWND server = Connect();
  ASSERT_NE(server, static_cast<HWND>(0));
  auto run = [&](const std::string& commands, const std::string& wait_for) {
    std::filesystem::remove(wait_for);
    HGLOBAL h = Commands(commands);
    bool posted = PostMessageA(server, WM_DDE_EXECUTE, draw_, static_cast<LPARAM>(h));
    MSG m;
    for (int waited = 0; posted && waited < 20000 && !std::filesystem::exists(wait_for); waited += 10) {
      while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      poll(nullptr, 0, 10);
    }
    GlobalFree(h);
    return std::filesystem::exists(wait_for);
  };
  ASSERT_TRUE(run("[hyd(Y)][input(MOL)][output(SD)][file(\"" + dir + "/methane.mol\")][vokafile(\"" + dir +
                      "/Report Of.Run\")]",
                  dir + "/Report Of.Run"));
  // The report names the output; methane kept its four hydrogens.
  std::string written = ProgramDir::Read(dir + "/Report Of.Run");
  while (!written.empty() && static_cast<unsigned char>(written.back()) <= ' ') written.pop_back();
  EXPECT_EQ(written.rfind(dir + "/methane", 0), 0u) << written;
  EXPECT_EQ(MolfileCounts(ProgramDir::Read(written)), std::make_pair(5, 4)) << written;
  // The report is written before the options are put back: a REQUEST
  // (refused, nothing was poked) is answered once the EXECUTE has ended.
  g_seen.clear();
  ATOM item = GlobalAddAtomA("structure");
  ASSERT_TRUE(PostMessageA(server, WM_DDE_REQUEST, draw_, MAKELPARAM(CF_TEXT, item)));
  ASSERT_TRUE(PumpUntil([] { return Last(WM_DDE_ACK) != nullptr; }));
  GlobalDeleteAtom(item);
  const std::string cfg = ProgramDir::Read(prog_.Prog("FY.CFG"));
  EXPECT_EQ(cfg.find("KEEPH=1"), std::string::npos) << cfg;

  int y[2] = {-1, -1};
  const char* labels[2] = {"T", "B"};
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(run(std::string("[label(") + labels[k] + ")][input(MOL)][output(WMD)][file(\"" + dir +
                        "/ethanol.mol\")][vokafile(\"" + dir + "/r.txt\")]",
                    dir + "/r.txt"));
    y[k] = TextY(ProgramDir::Read(dir + "/ethanol.WMF"), "ethanol");
  }
  // Metafile y runs down: the title at the top lies above the one at the
  // bottom.
  EXPECT_GE(y[0], 0);
  EXPECT_GT(y[1], y[0]);
}

}  // namespace
