// Runs a copy of fylgar32 in a private program folder, so that its FY.CFG
// and fy.log belong to the test alone.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// A three-atom molfile named `name` whose third atom is `second`.
inline std::string SmallMolfile(const std::string& name, const char* second = "O") {
  return name + "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n" +
         "    0.0000    0.0000    0.0000 C   0  0\n" +
         "    1.5000    0.0000    0.0000 C   0  0\n" +
         "    2.2500    1.3000    0.0000 " + second + "   0  0\n" +
         "  1  2  1  0\n  2  3  1  0\nM  END\n";
}

// The counts line of a molfile: atoms and bonds ({-1, -1} without one).
inline std::pair<int, int> MolfileCounts(const std::string& molfile) {
  size_t line = 0;
  for (int k = 0; k < 3 && line != std::string::npos; ++k) line = molfile.find('\n', line) + 1;
  if (line == 0 || line + 6 > molfile.size()) return {-1, -1};
  return {std::stoi(molfile.substr(line, 3)), std::stoi(molfile.substr(line + 3, 3))};
}

class ProgramDir {
 public:
  ProgramDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fylgar-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    path_ = mkdtemp(buf.data()) ? buf.data() : "";
    std::filesystem::create_directories(path_ + "/prog");
    std::filesystem::create_directories(path_ + "/data");
    std::filesystem::path exe(FYLGAR32_PATH);
    std::filesystem::copy_file(exe, path_ + "/prog/fylgar32");
    std::filesystem::permissions(path_ + "/prog/fylgar32", std::filesystem::perms::owner_all);
    auto metrics = exe.parent_path() / "fyfont1.mfm";
    if (std::filesystem::exists(metrics)) std::filesystem::copy_file(metrics, path_ + "/prog/fyfont1.mfm");
    auto residues = exe.parent_path() / "pdbres.dat";
    if (std::filesystem::exists(residues)) std::filesystem::copy_file(residues, path_ + "/prog/pdbres.dat");
  }
  ~ProgramDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Prog(const std::string& name) const { return path_ + "/prog/" + name; }
  std::string Data(const std::string& name) const { return path_ + "/data/" + name; }
  std::string root() const { return path_; }
  void Write(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Exit status of the program, or -1 when it could not run or crashed.
  // `cwd`, when given, is the folder the program is started in.
  int Run(const std::vector<std::string>& args, const std::string& cwd = "") const {
    std::vector<std::string> all = {Prog("fylgar32")};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(all, cwd);
  }
  // The same, with what the program wrote on standard error in *errors.
  int RunCapturingErrors(const std::vector<std::string>& args, std::string* errors) const {
    std::vector<std::string> all = {Prog("fylgar32")};
    all.insert(all.end(), args.begin(), args.end());
    std::string file = path_ + "/stderr.txt";
    int rc = Wait(Start(all, "", file));
    *errors = Read(file);
    return rc;
  }
  // Runs all[0] with the rest as its arguments.
  static int RunProgram(const std::vector<std::string>& all, const std::string& cwd = "") {
    return Wait(Start(all, cwd));
  }
  // Starts all[0] without waiting for it; -1 when it could not start.
  static pid_t Start(const std::vector<std::string>& all, const std::string& cwd = "",
                     const std::string& errors = "") {
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    if (!errors.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
  }
  // Exit status of a started program, or -1 when it crashed.
  static int Wait(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::string path_;
};
