// Helpers of the classification library's tests: molfile text built from a
// few atoms and bonds, input from memory, fixture paths, temporary folders
// and child processes for cases that depend on first calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rxfix {

struct Atom {
  double x, y;
  std::string symbol;
  int massDiff = 0;
  int chargeCode = 0;
  int valence = 0;
  int map = 0;
};

struct Bond {
  int a, b, order;
};

// Element symbols as molfiles write them, by element number (0: none).
inline const char* const kElementSymbols[104] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};

// A molfile block from the third header line on (what the reader reads
// after the two header lines an RDfile or rxnfile gives it).
inline std::string molBody(const std::vector<Atom>& atoms, const std::vector<Bond>& bonds,
                           const std::vector<std::string>& props = {}) {
  std::string out = "\n";
  char line[128];
  std::snprintf(line, sizeof line, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n",
                static_cast<int>(atoms.size()), static_cast<int>(bonds.size()));
  out += line;
  for (const Atom& a : atoms) {
    std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s%2d%3d  0  0  0%3d  0  0  0%3d  0  0\n",
                  a.x, a.y, 0.0, a.symbol.c_str(), a.massDiff, a.chargeCode, a.valence, a.map);
    out += line;
  }
  for (const Bond& b : bonds) {
    std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", b.a, b.b, b.order);
    out += line;
  }
  for (const std::string& p : props) out += p + "\n";
  out += "M  END\n";
  return out;
}

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A stream over a copy of `text`.
class MemFile {
 public:
  explicit MemFile(std::string text) : text_(std::move(text)) {
    file_.reset(fmemopen(text_.data(), text_.size(), "r"));
  }
  FILE* get() const { return file_.get(); }

 private:
  std::string text_;
  File file_;
};

inline std::string fixture(const char* name) {
  return std::string(VOKA_TEST_SOURCE_DIR) + "/data/" + name;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/rxtype-test-XXXXXX";
    char* d = mkdtemp(pattern);
    if (d) path_ = d;
  }
  ~TempDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream out(file(name));
    out << text;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs a block in a child process of its own, for behaviour that depends on
// the library's first calls. Failures in the child are printed by the child
// and make the parent's test fail through the exit status.
inline void runInChild(const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    body();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process failed";
}

#define RX_IN_CHILD(...) rxfix::runInChild([&] { __VA_ARGS__; })

}  // namespace rxfix
