// deskcheck: the desktop check. Starts an X server with a window manager,
// runs the program on it and chooses every command of every menu as a
// user does, checking each window a command opens.
//
//   deskcheck vokadraw PROGRAM FIXTURE [WORKDIR]
//   deskcheck vokabase PROGRAM DATABASE [WORKDIR [MODES|tables]]
//   deskcheck race vokabase PROGRAM DATABASE WORKDIR [RACE|all [FILE...]]
//
// MODES: the database program's modes walked, e.g. "Forms,Query" (all
// four when not given); "tables": the table-box check, which leaves the
// database with a table box in its form in WORKDIR for the walks.
//
// race: two programs on one database, each at a desktop of its own, race
// on a way the program writes (race_check.h); one line per race.
//
// One line per command; exit status 1 when a check failed (other than a
// fault the check's table lists as known), 2 when the desktop could not be
// set up.
#include "devtools/deskcheck/base_program.h"
#include "devtools/deskcheck/desk.h"
#include "devtools/deskcheck/draw_program.h"
#include "devtools/deskcheck/race_check.h"
#include "devtools/deskcheck/walk.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Ended from outside (a time-out of the test runner) or by a fault: the X
// server, the window manager and the program go with the check (they are
// in its process group), so nothing is left running.
void EndAll(int sig) {
  signal(sig, SIG_DFL);
  signal(SIGTERM, SIG_IGN);
  kill(0, SIGTERM);
  signal(SIGTERM, SIG_DFL);
  raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  setpgid(0, 0);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGABRT, SIGSEGV}) signal(sig, EndAll);
  if (argc < 4) {
    fprintf(stderr, "usage: deskcheck vokadraw PROGRAM FIXTURE [WORKDIR] | vokabase PROGRAM DATABASE [WORKDIR [MODES|tables]]\n");
    return 2;
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // The check measures texts headless, on the platform's fixed fonts.
  unsetenv("VOKA_DISPLAY");
  unsetenv("VOKA_TEST_AGENT");
  std::string which = argv[1];
  if (which == "race") {
    if (argc < 6 || std::string(argv[2]) != "vokabase") {
      fprintf(stderr, "usage: deskcheck race vokabase PROGRAM DATABASE WORKDIR [RACE|all [FILE...]]\n");
      return 2;
    }
    // The files the races import: an SD file, molfiles.
    std::vector<std::string> files;
    for (int i = 7; i < argc; ++i) files.push_back(std::filesystem::absolute(argv[i]).string());
    int failed = deskcheck::RunBaseRaces(argv[3], argv[4], std::filesystem::absolute(argv[5]).string(),
                                         argc > 6 ? argv[6] : "all", files);
    // 77: skipped, as CTest is told (no PostgreSQL server to race on).
    if (failed == deskcheck::kRacesSkipped) return 77;
    return failed < 0 ? 2 : failed == 0 ? 0 : 1;
  }
  std::string work;
  if (argc > 4) {
    work = argv[4];
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
  } else {
    std::string tmpl = (std::filesystem::temp_directory_path() / "deskcheck-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return 2;
    work = tmpl;
  }
  work = std::filesystem::absolute(work).string();
  deskcheck::Desk desk;
  std::string why;
  if (!desk.Start(&why)) {
    fprintf(stderr, "deskcheck: %s\n", why.c_str());
    return 2;
  }
  deskcheck::Session session;
  session.desk = &desk;
  session.program = which;
  session.folder = work;
  session.home = work + "/home";
  session.log = work + "/program.log";
  std::filesystem::create_directories(session.home);
  deskcheck::Program program;
  if (which == "vokadraw") {
    std::string fixture = work + "/" + std::filesystem::path(argv[3]).filename().string();
    std::filesystem::copy_file(argv[3], fixture, std::filesystem::copy_options::overwrite_existing);
    // By its bare name, as a user in that folder types it.
    session.argv = {std::filesystem::absolute(argv[2]).string(), std::filesystem::path(fixture).filename().string()};
    program = deskcheck::DrawProgram(fixture);
  } else if (which == "vokabase") {
    std::string database = work + "/" + std::filesystem::path(argv[3]).filename().string();
    std::filesystem::copy_file(argv[3], database, std::filesystem::copy_options::overwrite_existing);
    // A database left by a program that did not close it keeps its last
    // writes beside it.
    for (const char* side : {"-wal", "-shm"}) {
      std::filesystem::remove(database + side);
      if (std::filesystem::exists(std::string(argv[3]) + side))
        std::filesystem::copy_file(std::string(argv[3]) + side, database + side);
    }
    session.argv = {std::filesystem::absolute(argv[2]).string(), std::filesystem::path(database).filename().string()};
    std::string what = argc > 5 ? argv[5] : "Forms,Query,Browse,Update";
    if (what == "tables") {
      deskcheck::Tally tally;
      int failures = deskcheck::CheckTableBoxes(&session, &tally);
      desk.Stop();
      printf("deskcheck: the program's output is in %s\n", session.log.c_str());
      return failures == 0 ? 0 : 1;
    }
    std::vector<int> modes;
    const char* names[] = {"Forms", "Query", "Browse", "Update"};
    for (int m = 0; m < 4; ++m)
      if (what.find(names[m]) != std::string::npos) modes.push_back(m);
    program = deskcheck::BaseProgram(modes);
  } else {
    fprintf(stderr, "deskcheck: no program %s\n", which.c_str());
    return 2;
  }
  deskcheck::Tally tally;
  int failures = deskcheck::Walk(&desk, &session, program, &tally);
  printf("deskcheck: the program's output is in %s\n", session.log.c_str());
  return failures == 0 ? 0 : 1;
}
