// The add-in directories of a host kind (12026-12032), kept in VOKAAIM.INI:
// one key per directory, "dir::second::third::service" (the directory in
// lower case, ending with a separator), valued "\"t1\",\"t2\",f1,f2"; the
// count (without the default directory, the host's PL start-up directory,
// which is never an entry) beside them in the manager's section.
#pragma once

#include <string>

#include "addins/vokaaim/enumeration_buffer.h"

namespace vokaaim {

enum : long { kDirectoryAdded = 0, kDirectoryRewritten = -14, kDirectoryRefused = -15, kDirectoryWriteFailed = -1 };

struct AddInDirectoryEntry {
  std::string directory;
  std::string second;
  std::string third;
  std::string service;
};

class AddInDirectoryList {
 public:
  // profile: the manager's profile file; drawHost: the drawing program's
  // list, else the database program's.
  AddInDirectoryList(std::string profile, bool drawHost, std::string startupDirectory,
                     EnumerationBuffer* enumeration);

  long Add(const AddInDirectoryEntry& entry, const std::string& text1, const std::string& text2, bool flag1,
           bool flag2);
  bool Remove(const AddInDirectoryEntry& entry);
  // The stored count + 1: the default directory counts.
  long Count() const;
  bool First(AddInDirectoryEntry* entry);
  bool Next(AddInDirectoryEntry* entry);
  bool Texts(const AddInDirectoryEntry& entry, std::string* text1, std::string* text2) const;
  bool Flags(const AddInDirectoryEntry& entry, bool* flag1, bool* flag2) const;

  const char* Section() const;
  const char* ManagerSection() const;
  static std::string Key(const AddInDirectoryEntry& entry);

 private:
  std::string Value(const std::string& key) const;
  bool Take(const std::string& key, AddInDirectoryEntry* entry) const;

  std::string profile_;
  bool drawHost_;
  std::string startupDirectory_;
  EnumerationBuffer* enumeration_;
};

}  // namespace vokaaim
