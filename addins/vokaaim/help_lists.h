// The help lists of add-ins in VOKAAIHP.INI (12120-12125): per owner (the
// manager of either host, or a registered add-in) three lists of help items
// ("AddIns", "Tasks", "Index"), each item a key valued "number:text", and a
// help-file version per owner.
#pragma once

#include "addins/vokaaim/addin_programs.h"
#include "addins/vokaaim/enumeration_buffer.h"

#include <cstdint>
#include <string>

namespace vokaaim {

enum : int32_t { kHelpOk = 0, kHelpNotDone = 1, kHelpOwnerRefused = -5 };

struct HelpItem {
  std::string key;
  std::string text;
  int32_t number = 0;
};

class AddInHelpLists {
 public:
  // programs answers whether an id is a registered add-in of the host kind.
  AddInHelpLists(AddInPrograms* programs, EnumerationBuffer* enumeration);

  int32_t Add(const std::string& owner, int32_t kind, const std::string& key, const std::string& text, int32_t number);
  int32_t Remove(const std::string& owner, int32_t kind, const std::string& key);
  // 12122: kHelpOk with the first item, kHelpNotDone when none.
  int32_t First(const std::string& owner, int32_t kind, HelpItem* item);
  bool Next(HelpItem* item);
  bool SetVersion(const std::string& owner, int32_t version);
  int32_t Version(const std::string& owner);

  bool AcceptsOwner(const std::string& owner) const;

 private:
  bool Read(const std::string& key, HelpItem* item) const;

  AddInPrograms* programs_;
  EnumerationBuffer* enumeration_;
  std::string section_;  // of the list being enumerated
};

}  // namespace vokaaim
