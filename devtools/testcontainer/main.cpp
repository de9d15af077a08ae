// testcontainer SCRIPT: runs the container's script (see
// container_script.h) on a form of its own and ends with status 1 when a
// command failed. The control modules lie beside the program.
#include "devtools/testcontainer/container_script.h"
#include "platform/atomic_file.h"
#include "platform/com.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: testcontainer SCRIPT\n");
    return 2;
  }
  std::string text;
  if (!voka::ReadWholeFile(argv[1], &text, 1u << 20)) {
    fprintf(stderr, "testcontainer: cannot read %s\n", argv[1]);
    return 2;
  }
  OleInitialize(nullptr);
  bool ok;
  {
    testcontainer::TestContainer form;
    testcontainer::ContainerScript script(&form, stdout);
    ok = script.RunAll(text);
  }
  OleUninitialize();
  fflush(stdout);
  return ok ? 0 : 1;
}
