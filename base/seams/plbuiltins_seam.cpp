// Stand-ins for the built-in families not built yet: they serve no number,
// so the dispatchers leave those numbers' results as the caller set them.
#include "base/plbuiltins/builtin_dispatch.h"

int ServeDataBuiltin(int, XILArgs*) { return 0; }
int ServeDatabaseBuiltin(int, XILArgs*) { return 0; }
int ServeWindowBuiltin(int, XILArgs*) { return 0; }
int ServePrintBuiltin(int, XILArgs*) { return 0; }
