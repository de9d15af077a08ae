// SDfile and RDfile records as plain text pieces: the record's own
// structure (molfile or rxnfile text), its registry number and its data
// items. Reading splits a file into records and never reads a structure;
// a record whose layout is broken carries a problem text and the reader
// goes on with the next record. Internal to vokalib.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct TransferItem {
  std::string name;   // as written, e.g. "AMW" or "PREP(2):YIELD"
  std::string value;  // lines joined by "\n"; ctfile text for a structure
  bool structure = false;
  int32_t line = 0;   // line of the item's header in the file
};

struct TransferRecord {
  int32_t number = 0;     // 1-based position in the file
  int32_t line = 0;       // first line of the record
  std::string structure;  // molfile or rxnfile text, may be empty
  bool reaction = false;
  std::string registry;   // "(7)" of an SD header or $RIREG/$MIREG, "" none
  std::vector<TransferItem> items;
  std::string problem;    // non-empty when the record cannot be loaded
};

// Reads records one at a time from an open file (not owned).
class TransferReader {
 public:
  // rdfile: the file must start with "$RDFILE"; false from Start when not.
  TransferReader(FILE* file, bool rdfile) : file_(file), rdfile_(rdfile) {}
  bool Start(std::string* problem);
  // False at the end of the file.
  bool Next(TransferRecord* record);
  int32_t LineNumber() const { return lineNumber_; }

 private:
  bool ReadLine(std::string* line);
  void Unread(const std::string& line);
  bool NextSd(TransferRecord* record);
  bool NextRd(TransferRecord* record);
  // Ctfile lines up to the next RD keyword line; a molfile stops at "M  END".
  std::string ReadCtText(bool molfile, bool* complete);

  FILE* file_;
  bool rdfile_;
  int32_t lineNumber_ = 0;
  int32_t records_ = 0;
  bool haveUnread_ = false;
  std::string unread_;
};

// True when molfile text has a counts line of no atoms and no bonds.
bool CtTextIsEmpty(const std::string& text);
