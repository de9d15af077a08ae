// The test programs' own PostgreSQL server. Its programs run in a child
// process that drops to "nobody" first when this process is root; the
// server's settings favour a fast start over durability (a throw-away
// cluster).
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Creates one PostgreSQL cluster on demand, hands out connection parameters for it and tears it
// down at exit. The first ThrowawayServerGet goes through Create, which sweeps up stale folders,
// runs initdb and starts the server; later calls only report the outcome. The functions share the
// variables below: g_server describes the cluster, g_running tells whether there is a server to
// stop, and g_uid, g_gid and g_drop set the identity RunAs takes on. Stopping and restarting reuse
// the folder and port that Create chose, so Create must have succeeded first.
ThrowawayServer g_server;
bool g_tried = false;
bool g_running = false;
std::string g_reason;
// Read inside OnFatalSignal, hence the signal-safe type; 0 means there is no server to signal.
volatile sig_atomic_t g_postmaster = 0;
uid_t g_uid = 0;
gid_t g_gid = 0;
bool g_drop = false;

// Runs a program (as the dropped user when root) and answers its exit
// status; 97 means the user could not be dropped, 98 that exec failed.
int RunAs(const std::vector<std::string>& argv, const std::string& folder) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The order matters: once setuid has given up root, the groups could no longer be changed.
    if (g_drop && (setgroups(0, nullptr) != 0 || setgid(g_gid) != 0 || setuid(g_uid) != 0)) _exit(97);
    // Done after the drop, so the folder must already belong to the target user. A failure here
    // answers 98 as well.
    if (chdir(folder.c_str()) != 0) _exit(98);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit rather than exit: the child inherited the parent's atexit handlers, and running OnExit
    // here would remove the parent's folder.
    _exit(98);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child killed by a signal answers -1, the same as a failed fork, so callers only need to test
  // for nonzero.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BinFolder() {
  std::string folder;
  if (FILE* pipe = popen("pg_config --bindir 2>/dev/null", "r")) {
    char line[512];
    if (std::fgets(line, sizeof line, pipe)) folder = line;
    pclose(pipe);
  }
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  return folder;
}

// Binds to port 0 so that the kernel picks an unused port, then reads the choice back with
// getsockname. Answers 0 when any step fails.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// Each byte gives two digits, high half first: 0xAF becomes "af", so 12 bytes make 24 characters.
std::string RandomHex(int bytes) {
  std::string out;
  std::ifstream random("/dev/urandom", std::ios::binary);
  static const char* digits = "0123456789abcdef";
  for (int i = 0; i < bytes; ++i) {
    unsigned char byte = static_cast<unsigned char>(random.get());
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

void OnFatalSignal(int signal) {
  // The test for a positive pid matters: kill with pid 0 would signal this program's whole process
  // group.
  if (g_postmaster > 0) kill(static_cast<pid_t>(g_postmaster), SIGQUIT);  // immediate shutdown
  raise(signal);  // the handler was reset: the default action follows
}

// Runs at exit and also straight after a failed Create. A second run does no harm, because
// g_running and the folder name tell it what is left to do. The server is stopped before its
// folder is removed.
void OnExit() {
  if (g_running) {
    RunAs({g_server.binFolder + "/pg_ctl", "stop", "-D", g_server.folder + "/data", "-m", "immediate", "-w"},
          g_server.folder);
    g_running = false;
  }
  g_postmaster = 0;
  std::error_code ignored;
  if (!g_server.folder.empty()) std::filesystem::remove_all(g_server.folder, ignored);
}

// The first line of postmaster.pid is the server's process id. A missing file gives 0, which the
// callers' checks treat as no server.
int ReadPostmasterPid() {
  std::ifstream file(g_server.folder + "/data/postmaster.pid");
  int pid = 0;
  file >> pid;
  return pid;
}

bool Start() {
  std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(g_server.port) +
                        " -c unix_socket_directories=" + g_server.folder +
                        " -c fsync=off -c full_page_writes=off -c synchronous_commit=off"
                        " -c max_connections=30 -c shared_buffers=16MB -c max_prepared_transactions=0";
  // With -w, pg_ctl returns only once the server accepts connections or 60 seconds have passed, so
  // the pid file can be read right afterwards.
  int code = RunAs({g_server.binFolder + "/pg_ctl", "start", "-w", "-t", "60", "-D", g_server.folder + "/data",
                    "-l", g_server.folder + "/log", "-o", options},
                   g_server.folder);
  if (code != 0) return false;
  g_postmaster = ReadPostmasterPid();
  g_running = true;
  return true;
}

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// A skipped run ends with the skip code unless a test failed; the check
// runs after the tests, at exit.
bool g_skipped = false;

void ExitSkipped() {
  if (!g_skipped || !::testing::UnitTest::GetInstance()->Passed()) return;
  // _exit does not flush stdio, so the test output has to be written out first. It also skips the
  // exit handlers still to run; after a failed Create, OnExit has already done its work.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(kThrowawaySkipExit);
}

bool Create() {
  ThrowawayServerRemoveStale(TemporaryFolder());
  g_server.binFolder = BinFolder();
  if (g_server.binFolder.empty() || access((g_server.binFolder + "/initdb").c_str(), X_OK) != 0 ||
      access((g_server.binFolder + "/pg_ctl").c_str(), X_OK) != 0) {
    g_reason = "PostgreSQL server programs not found (pg_config --bindir; scripts/setup.sh installs them)";
    return false;
  }
  if (geteuid() == 0) {
    passwd* nobody = getpwnam("nobody");
    if (!nobody) {
      g_reason = "running as root and there is no user 'nobody' to run the server as";
      return false;
    }
    g_uid = nobody->pw_uid;
    g_gid = nobody->pw_gid;
    g_drop = true;
  }
  std::string pattern = TemporaryFolder() + "/voka-pg-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards. The
  // folder is open to its owner only, which is why it is handed over below when the server runs as
  // another user.
  if (!mkdtemp(pattern.data())) {
    g_reason = "cannot make a temporary folder for the server";
    return false;
  }
  g_server.folder = pattern;
  std::atexit(OnExit);
  // The folder names its program, so that a later start can tell a folder
  // left by a killed program from one in use.
  std::ofstream(g_server.folder + "/owner") << getpid() << "\n";
  if (g_drop && chown(g_server.folder.c_str(), g_uid, g_gid) != 0) {
    g_reason = "cannot hand the server's folder to 'nobody'";
    return false;
  }
  g_server.user = "voka";
  g_server.password = RandomHex(12);
  std::string pwfile = g_server.folder + "/pw";
  {
    std::ofstream out(pwfile);
    out << g_server.password << "\n";
  }
  chmod(pwfile.c_str(), 0600);
  // The file was written by root and is readable by its owner only, so initdb could not read it as
  // "nobody" without this.
  if (g_drop && chown(pwfile.c_str(), g_uid, g_gid) != 0) {
    g_reason = "cannot hand the password file to 'nobody'";
    return false;
  }
  int code = RunAs({g_server.binFolder + "/initdb", "-D", g_server.folder + "/data", "-U", g_server.user,
                    "--auth=scram-sha-256", "--pwfile=" + pwfile, "-N", "-E", "UTF8", "--locale=C"},
                   g_server.folder);
  // initdb has read the password by now, so the file goes whether or not it succeeded.
  std::remove(pwfile.c_str());
  if (code == 97) {
    g_reason = "cannot drop from root to 'nobody' to run the server";
    return false;
  }
  if (code != 0) {
    g_reason = "initdb failed (exit " + std::to_string(code) + ")";
    return false;
  }
  for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT}) {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    // Resets the handler to the default as it is entered, so the raise in OnFatalSignal ends the
    // program instead of calling the handler again.
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
  g_server.port = FreePort();
  if (!Start()) {
    g_reason = "the server did not start (see " + g_server.folder + "/log)";
    return false;
  }
  g_server.postmasterPid = g_postmaster;
  return true;
}

}  // namespace

bool ThrowawayServerRequired() {
  const char* ci = std::getenv("CI");
  return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

void ThrowawayServerNoteSkipped() {
  if (g_skipped) return;
  g_skipped = true;
  std::atexit(ExitSkipped);
}

// Runs before Create has set binFolder, so it may have to look the programs up itself.
int ThrowawayServerRemoveStale(const std::string& temporary) {
  std::error_code error;
  std::filesystem::directory_iterator folders(temporary, error);
  if (error) return 0;
  int removed = 0;
  for (const auto& entry : folders) {
    std::string name = entry.path().filename().string();
    if (name.rfind("voka-pg-", 0) != 0 || !entry.is_directory(error)) continue;
    std::string folder = entry.path().string();
    // Stays 0 when the file is missing or unreadable. Signal 0 only tests whether a process
    // exists, and only ESRCH proves it is gone: a refusal for lack of permission means it is
    // alive, and its folder stays.
    int owner = 0;
    std::ifstream(folder + "/owner") >> owner;
    // Without an owner the folder is being made right now, or is not ours.
    if (owner <= 0 || owner == getpid() || kill(owner, 0) == 0 || errno != ESRCH) continue;
    int postmaster = 0;
    std::ifstream(folder + "/data/postmaster.pid") >> postmaster;
    if (postmaster > 0 && kill(postmaster, 0) == 0) {
      std::string bin = g_server.binFolder.empty() ? BinFolder() : g_server.binFolder;
      struct stat info {};
      // pg_ctl refuses to run as root, so root takes on the identity of the folder's owner. RunAs
      // reads that from the globals, which are therefore set for this one call and put back
      // afterwards.
      bool drop = geteuid() == 0 && stat(folder.c_str(), &info) == 0 && info.st_uid != 0;
      uid_t uid = g_uid;
      gid_t gid = g_gid;
      bool wasDrop = g_drop;
      g_uid = info.st_uid;
      g_gid = info.st_gid;
      g_drop = drop;
      RunAs({bin + "/pg_ctl", "stop", "-D", folder + "/data", "-m", "immediate", "-w"}, folder);
      g_uid = uid;
      g_gid = gid;
      g_drop = wasDrop;
    }
    std::filesystem::remove_all(folder, error);
    if (!error) ++removed;
  }
  return removed;
}

const ThrowawayServer* ThrowawayServerGet(std::string* reason) {
  if (!g_tried) {
    // Set before the attempt, so a failed Create is not repeated for each test; later calls give
    // the same reason.
    g_tried = true;
    if (!Create()) {
      OnExit();
      // OnExit is still registered, and the empty name leaves it nothing to remove at exit.
      g_server.folder.clear();
    }
  }
  if (!g_running) {
    *reason = g_reason.empty() ? "the server is stopped" : g_reason;
    return nullptr;
  }
  return &g_server;
}

bool ThrowawayServerStop() {
  if (!g_running) return false;
  // A fast stop ends every session as a crash would, but keeps what was
  // committed (commits do not wait for the disk on this server).
  int code = RunAs({g_server.binFolder + "/pg_ctl", "stop", "-D", g_server.folder + "/data", "-m", "fast", "-w"},
                   g_server.folder);
  g_running = false;
  g_postmaster = 0;
  return code == 0;
}

bool ThrowawayServerStart() {
  if (g_running) return true;
  if (!Start()) return false;
  // A restarted server is a new process, so the pid known to the tests is refreshed.
  g_server.postmasterPid = g_postmaster;
  return true;
}

PostgresParams ThrowawayServerParams(const ThrowawayServer& server, const std::string& database, bool tcp) {
  PostgresParams params;
  // libpq takes a host that starts with a slash as a socket folder; the port is still needed, as
  // it is part of the socket's file name.
  params.Set("host", tcp ? "127.0.0.1" : server.folder);
  params.Set("port", std::to_string(server.port));
  params.Set("dbname", database);
  params.Set("user", server.user);
  params.Set("password", server.password);
  params.Set("connect_timeout", "10");
  return params;
}

// Folds the name to a plain identifier, so "My-Test.1" becomes "my_test_1". Names that fold alike
// share a schema, and the later call drops what the earlier one made.
PostgresParams ThrowawayServerSchema(const ThrowawayServer& server, const std::string& name) {
  // Letters, digits and '_' in lower case: the same name quoted and bare.
  std::string schema;
  for (char c : name) schema += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  PostgresParams params = ThrowawayServerParams(server, "postgres");
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  bool needed = false;
  // Connecting wipes the password from the parameters it is given, so a copy is used and the
  // returned set keeps its own.
  PostgresParams admin = params;
  if (OpenPostgresConnection(&admin, &connection, &error, &needed) == kStoreOk) {
    connection->Execute("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
    connection->Execute("CREATE SCHEMA \"" + schema + "\"");
  }
  params.Set("options", "-c search_path=" + schema);
  return params;
}
