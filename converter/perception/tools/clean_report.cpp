// clean_report FILE.sdf [--kept OUT]: lays out every record of an SD file
// with the 2-D clean and prints the share of molecules with overlapping
// atoms or crossing bonds, then RDKit's share on the same molecules when
// python3 with RDKit is there. --kept writes the coordinates of the
// molecules laid out without a fault, for the test that keeps them.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter/perception/clean.h"
#include "converter/perception/hydrogens.h"
#include "converter/perception/layout_check.h"
#include "converter/perception/tests/sd_test_reader.h"
#include "converter/store/mol_store.h"

extern char** environ;

namespace {
// The script's path and the file's name go to python as separate
// arguments; no shell ever sees them.
void RunRdkit(const char* sdf) {
  std::string script = std::string(VOKA_SOURCE_ROOT) + "/converter/perception/tools/rdkit_clean_share.py";
  // Debian's python3, which python3-rdkit installs into.
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), script.data(), const_cast<char*>(sdf),
                             nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, "/usr/bin/python3", nullptr, nullptr, argv.data(), environ) != 0) {
    std::printf("rdkit: /usr/bin/python3 not found\n");
    return;
  }
  int status = 0;
  waitpid(pid, &status, 0);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: clean_report FILE.sdf [--kept OUT] [--list] [--show RECORD]\n");
    return 2;
  }
  const char* kept_path = nullptr;
  bool list = false;
  int show = 0;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--kept") && i + 1 < argc) kept_path = argv[++i];
    else if (!std::strcmp(argv[i], "--list")) list = true;
    else if (!std::strcmp(argv[i], "--show") && i + 1 < argc) show = std::atoi(argv[++i]);
  }
  auto records = ReadSdRecords(argv[1]);
  FILE* kept = kept_path ? std::fopen(kept_path, "w") : nullptr;
  if (kept_path && !kept) {
    std::fprintf(stderr, "cannot write %s\n", kept_path);
    return 1;
  }
  int molecules = 0, faulty = 0, overlapping = 0, crossing = 0;
  for (size_t m = 0; m < records.size(); ++m) {
    if (!LoadMolfile(1, records[m])) continue;
    PerceiveSlot(1);
    if (QvxClean(1, 0) != 1) continue;
    ++molecules;
    LayoutFaults f = QvxLayoutFaults(1);
    if (show == static_cast<int>(m + 1)) {
      for (int i = 1; i <= QvxAtomCount(1); ++i) {
        std::printf("atom %d code %x bonds %d: %d %d\n", i, QvxAtom(1, i)->atom_code, QvxAtomBondCount(1, i),
                    QvxAtom(1, i)->x, QvxAtom(1, i)->y);
      }
      for (int i = 1; i <= QvxBondCount(1); ++i) {
        std::printf("bond %d: %d-%d\n", i, QvxBond(1, i)->atom1, QvxBond(1, i)->atom2);
      }
    }
    overlapping += f.overlaps > 0;
    crossing += f.crossings > 0;
    if (f.overlaps || f.crossings) {
      ++faulty;
      if (list) std::printf("record %zu: %d overlaps, %d crossings\n", m + 1, f.overlaps, f.crossings);
    } else if (kept) {
      std::fprintf(kept, "mol %zu %d\n", m + 1, QvxAtomCount(1));
      for (int i = 1; i <= QvxAtomCount(1); ++i) std::fprintf(kept, "%d %d\n", QvxAtom(1, i)->x, QvxAtom(1, i)->y);
    }
  }
  if (kept) std::fclose(kept);
  std::printf("voka: %d molecules, %d with overlap or crossing (%.1f%%): %d overlapping, %d crossing\n", molecules,
              faulty, molecules ? 100.0 * faulty / molecules : 0.0, overlapping, crossing);
  std::fflush(stdout);
  RunRdkit(argv[1]);
  return 0;
}
