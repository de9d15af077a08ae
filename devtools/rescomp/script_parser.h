// Turns the tokens of a resource script into resources in their binary
// layouts. One method per statement; the dialog, menu and accelerator
// statements live in files of their own.
#pragma once

#include <string>
#include <vector>

#include "devtools/rescomp/expression.h"
#include "devtools/rescomp/resource_set.h"
#include "devtools/rescomp/tokens.h"

namespace rescomp {

class ScriptParser {
 public:
  ScriptParser(const std::vector<Token>& tokens, std::string script_dir, ResourceSet* out,
               std::vector<std::string>* files_read);
  // Parses every statement; throws CompileError at the first fault.
  void Run();

 private:
  // Values.
  int64_t Value(const char* what);
  uint16_t Word(const char* what);
  int16_t Short(const char* what);
  uint32_t Dword(const char* what);
  uint32_t Style(uint32_t base);
  int64_t ResolveName(const Token& t) const;
  NameResolver Resolver() const;
  ResId ParseResId(const char* what);
  std::string ParseText(const char* what);  // one or more adjacent narrow strings
  std::string FilePath(const Token& t) const;

  // Structure.
  bool AtBegin() const;
  bool AtEnd() const;
  void ExpectBegin(const char* statement);
  void SkipMemoryOptions();
  // LANGUAGE, CHARACTERISTICS and VERSION; true when one was read.
  bool OptionalStatement();
  [[noreturn]] void Fail(const Token& at, const std::string& message) const;

  // Statements.
  void StringTable();
  void Resource(const ResId& name, const SourcePos& pos);
  void RawData(const ResId& type, const ResId& name, const SourcePos& pos);
  void DataList(std::vector<uint8_t>* out);
  void Dialog(const ResId& name, bool extended, const SourcePos& pos);
  void DialogControl(bool extended, std::vector<uint8_t>* items);
  void Menu(const ResId& name, const SourcePos& pos);
  void MenuItems(std::vector<uint8_t>* out, int depth);
  void Accelerators(const ResId& name, const SourcePos& pos);
  void Bitmap(const ResId& name, const SourcePos& pos);
  void IconGroup(const ResId& name, bool cursor, const SourcePos& pos);

  const std::vector<Token>& tokens_;
  TokenCursor cur_;
  std::string script_dir_;
  ResourceSet* out_;
  std::vector<std::string>* files_read_;
};

// Writes text as a NUL-terminated UTF-16 array; ids as 0xFFFF + ordinal.
void PutUtf16String(std::vector<uint8_t>* b, const std::string& cp1252);
void PutNameOrOrdinal(std::vector<uint8_t>* b, const ResId& id);

}  // namespace rescomp
