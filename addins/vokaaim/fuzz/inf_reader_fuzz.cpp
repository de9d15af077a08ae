// Install information files from outside: any text reads without harm,
// and no file entry that survives names a path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "addins/vokaaim/inf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  vokaaim::InstallInfo info = vokaaim::ReadInstallInfo(text, "fuzz.inf");
  for (const auto* list : {&info.supportFiles, &info.sharedFiles, &info.deleteFiles}) {
    for (const std::string& entry : *list) {
      std::string name, destination;
      if (entry.size() > 254) std::abort();
      if (vokaaim::SplitFileEntry(entry, &name, &destination) && !vokaaim::IsBareFileName(name)) std::abort();
    }
  }
  if (info.id.size() > 254 || info.idRefused != vokaaim::IsReservedAddInId(info.id)) std::abort();
  return 0;
}
