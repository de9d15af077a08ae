// Reads a resource script and the headers it includes: comments, line
// continuations and the directives #include, #define, #undef, #ifdef,
// #ifndef, #if, #elif, #else, #endif and #pragma. Object-like macros are
// expanded token by token; function-like macros are kept but not expanded.
// Headers (.h, .hpp, .hh) contribute only their directives, so C
// declarations in a shared header do no harm.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "devtools/rescomp/tokens.h"

namespace rescomp {

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> include_dirs)
      : include_dirs_(std::move(include_dirs)) {}

  // A -D option: NAME or NAME=value.
  void DefineFromCommandLine(const std::string& definition);

  // Reads the script; throws CompileError on malformed input.
  std::vector<Token> Run(const std::string& path);

  // Every file read, the script first.
  const std::vector<std::string>& files_read() const { return files_read_; }

 private:
  struct Macro {
    std::vector<Token> body;
    bool function_like = false;
  };
  struct Condition {
    bool active;  // this branch is taken
    bool taken;   // some branch of this group was taken
    bool parent_active;
    bool seen_else;
    SourcePos pos;
  };

  void ReadFile(const std::string& path, bool directives_only, const SourcePos& from, int depth);
  void Directive(const std::string& line, const SourcePos& pos, const std::string& dir,
                 bool directives_only, int depth);
  std::vector<Token> Tokenize(const std::string& text, const SourcePos& pos) const;
  void Expand(const std::vector<Token>& in, std::vector<Token>* out,
              std::set<std::string>* active) const;
  bool EvaluateCondition(const std::string& text, const SourcePos& pos) const;
  bool Active() const { return conditions_.empty() || conditions_.back().active; }
  std::string FindInclude(const std::string& name, bool quoted, const std::string& dir) const;

  std::vector<std::string> include_dirs_;
  std::map<std::string, Macro> macros_;
  std::vector<Condition> conditions_;
  std::vector<Token> tokens_;
  std::vector<std::string> files_read_;
  mutable size_t expansions_ = 0;  // macro expansions of the current line
};

}  // namespace rescomp
