// The assembler: a line parser, an emitter driven by the machine's opcode
// table, labels with fix-ups, and the hunk writer.
#include "devtools/plasm/plasm.h"

#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/opcode_table.h"
#include "platform/byte_order.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace plasm {
namespace {

// Turns assembly text into the bytes of a hunk file. Assemble gives the source to a Builder, whose
// Run tokenizes it line by line and hands the tokens to Statement, which adds to the tables or
// emits code. An operand that names a label is written as four zero bytes plus a Fixup and patched
// after the last line, so a label may be used before it is defined. Write comes last, because it
// copies the patched code out behind the header. Errors are thrown, and Assemble turns them into a
// message with the line number.
struct TypeSize {
  uint8_t type;
  uint16_t size;
};

// One shape serves four tables: procedures, externals, shared variables (type and size in the
// result fields) and xil ranges (first in number, last in entry). Statement fills the last two by
// position, so the order of the fields matters.
struct Record {
  std::string name;
  int number = 0;
  int32_t entry = 0;
  int level = 0;
  int firstLine = 0, lastLine = 0;
  uint8_t resultType = 0;
  uint16_t resultSize = 0;
  std::vector<TypeSize> params;
};

struct Fixup {
  // Offset in the code of the operand itself, not of the opcode before it.
  size_t at;          // where the 4 bytes go
  std::string label;
  bool relative;      // distance from `at`
  // Kept so that an unknown label, found only after the whole source is read, is reported at the
  // line that used it.
  int line;
};

struct AssemblyError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Builder {
 public:
  std::vector<uint8_t> Run(const std::string& source) {
    size_t pos = 0;
    // The <= lets a last line without a newline, or an empty source, pass through once; end is
    // then the source size and pos steps beyond it.
    while (pos <= source.size()) {
      size_t end = source.find('\n', pos);
      if (end == std::string::npos) end = source.size();
      ++line_;
      Statement(Tokenize(source.substr(pos, end - pos)));
      pos = end + 1;
    }
    for (const Fixup& f : fixups_) {
      line_ = f.line;
      int64_t value = Resolve(f.label, f.relative);
      // The distance counts from the operand's first byte: a label at 20 used by an operand at 11
      // gives 9. A label further back gives a negative number, stored in two's complement.
      if (f.relative) value -= static_cast<int64_t>(f.at);
      voka::PutLE32(code_.data() + f.at, static_cast<uint32_t>(value));
    }
    return Write();
  }

  int line() const { return line_; }

 private:
  // Being noreturn, it lets Resolve end in a call to it without a return value.
  [[noreturn]] void Fail(const std::string& what) { throw AssemblyError(what); }

  // Commas count as blanks and a semicolon outside a string ends the line. A string token keeps
  // its opening quote, which is how IsString knows it, and loses its closing one; users strip the
  // first character.
  std::vector<std::string> Tokenize(const std::string& text) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == ';') break;
      if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
        ++i;
        continue;
      }
      if (c == '"') {
        std::string s = "\"";
        ++i;
        while (i < text.size() && text[i] != '"') {
          if (text[i] == '\\' && i + 1 < text.size()) {
            char e = text[++i];
            s += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == '0' ? '\0' : e;
          } else {
            s += text[i];
          }
          ++i;
        }
        if (i >= text.size()) Fail("unterminated string");
        ++i;
        tokens.push_back(s);
        continue;
      }
      size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',' &&
             text[i] != ';' && text[i] != '\r')
        ++i;
      tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
  }

  static bool IsString(const std::string& t) { return !t.empty() && t[0] == '"'; }

  // Base 0 means 0x1F is hexadecimal and 010 is octal 8. A character in single quotes gives its
  // code, so 'A' is 65. The whole token must be used up, or it is an error.
  int64_t Number(const std::string& t) {
    if (t.size() == 3 && t[0] == '\'' && t[2] == '\'') return static_cast<unsigned char>(t[1]);
    char* end = nullptr;
    long long v = strtoll(t.c_str(), &end, 0);
    if (t.empty() || *end != '\0') Fail("not a number: " + t);
    return v;
  }

  // Accepts the same forms as Number, without failing. EmitLabel32 asks this first, so a label
  // whose name reads as a number cannot be referred to.
  bool IsNumber(const std::string& t) {
    if (t.size() == 3 && t[0] == '\'' && t[2] == '\'') return true;
    char* end = nullptr;
    strtoll(t.c_str(), &end, 0);
    return !t.empty() && *end == '\0';
  }

  uint8_t Type(const std::string& t) {
    static const char* names[] = {"none", "bool", "char", "int", "real", "string"};
    // The position in the list is the type code: "int" gives 3. Other codes can be written as
    // plain numbers.
    for (int i = 0; i < 6; ++i)
      if (strcasecmp(t.c_str(), names[i]) == 0) return static_cast<uint8_t>(i);
    return static_cast<uint8_t>(Number(t));
  }

  // Strings are addressed by negated offset. With "ab" as the first string, the area holds a zero
  // byte, then a, b and a terminator: it returns -1, and the next string gets -4. Offsets stay
  // valid because the area only grows at its end.
  int32_t AddString(const std::string& text) {
    if (strings_.empty()) strings_.push_back(0);  // byte 0 is never addressed
    int32_t k = static_cast<int32_t>(strings_.size());
    strings_.insert(strings_.end(), text.begin(), text.end());
    strings_.push_back(0);
    return -k;
  }

  // Code labels win over string labels of the same name. String labels are looked up only for
  // absolute operands, since a distance from the code to a string has no meaning.
  int64_t Resolve(const std::string& label, bool relative) {
    auto c = codeLabels_.find(label);
    if (c != codeLabels_.end()) return c->second;
    if (!relative) {
      auto s = stringLabels_.find(label);
      if (s != stringLabels_.end()) return s->second;
    }
    Fail("unknown label: " + label);
  }

  void Emit8(int64_t v) { code_.push_back(static_cast<uint8_t>(v)); }
  void Emit32(int64_t v) {
    uint8_t b[4];
    voka::PutLE32(b, static_cast<uint32_t>(v));
    code_.insert(code_.end(), b, b + 4);
  }
  // A number is written as it stands, even for a relative operand, where it is taken as the
  // finished distance.
  void EmitLabel32(const std::string& t, bool relative) {
    if (!relative && IsNumber(t)) {
      Emit32(Number(t));
      return;
    }
    if (relative && IsNumber(t)) {
      Emit32(Number(t));
      return;
    }
    // The fix-up must be recorded before the placeholder is emitted, while the code size is still
    // the operand's offset.
    fixups_.push_back({code_.size(), t, relative, line_});
    Emit32(0);
  }

  // Reads the optional words from token i on, in any order. A word with too few values after it
  // falls through to the error branch.
  void Signature(const std::vector<std::string>& t, size_t i, Record* r) {
    while (i < t.size()) {
      if (t[i] == "result" && i + 2 < t.size()) {
        r->resultType = Type(t[i + 1]);
        r->resultSize = static_cast<uint16_t>(Number(t[i + 2]));
        i += 3;
      } else if (t[i] == "param" && i + 2 < t.size()) {
        r->params.push_back({Type(t[i + 1]), static_cast<uint16_t>(Number(t[i + 2]))});
        i += 3;
      } else if (t[i] == "noentry") {
        r->entry = -1;
        ++i;
      } else if (t[i] == "lines" && i + 2 < t.size()) {
        r->firstLine = static_cast<int>(Number(t[i + 1]));
        r->lastLine = static_cast<int>(Number(t[i + 2]));
        i += 3;
      } else {
        Fail("bad signature word: " + t[i]);
      }
    }
    // PutSignature relies on this limit: 47 fixed bytes plus 16 parameters of 3 bytes fill its
    // 95-byte record exactly.
    if (r->params.size() > 16) Fail("more than 16 parameters");
  }

  void Statement(const std::vector<std::string>& t) {
    if (t.empty()) return;
    const std::string& w = t[0];
    // A label must stand alone on its line. It marks the next byte to be emitted; if defined
    // twice, the later place holds for all references, since they are resolved at the end.
    if (w.size() > 1 && w.back() == ':' && t.size() == 1) {
      codeLabels_[w.substr(0, w.size() - 1)] = static_cast<int64_t>(code_.size());
      return;
    }
    if (w == "stack") {
      // A missing operand makes at() throw std::out_of_range, which Assemble catches like the
      // other errors.
      stack_ = static_cast<int32_t>(Number(t.at(1)));
    } else if (w == "proc") {
      if (t.size() < 4) Fail("proc NAME NUMBER LEVEL");
      Record r;
      r.name = t[1];
      r.number = static_cast<int>(Number(t[2]));
      r.level = static_cast<int>(Number(t[3]));
      // The entry is the current end of the code, so the statement goes right before the
      // procedure's first instruction, unless "noentry" replaces it with -1.
      r.entry = static_cast<int32_t>(code_.size());
      Signature(t, 4, &r);
      procs_.push_back(r);
    } else if (w == "external") {
      if (t.size() < 3) Fail("external NAME ENTRY");
      Record r;
      r.name = t[1];
      r.number = static_cast<int>(Number(t[2]));
      Signature(t, 3, &r);
      externals_.push_back(r);
    } else if (w == "shared") {
      if (t.size() < 4) Fail("shared NAME TYPE SIZE");
      shared_.push_back({t[1], 0, 0, 0, 0, 0, Type(t[2]), static_cast<uint16_t>(Number(t[3])), {}});
    } else if (w == "xil") {
      if (t.size() < 4) Fail("xil NAME FIRST LAST");
      xil_.push_back({t[1], static_cast<int>(Number(t[2])), static_cast<int32_t>(Number(t[3])),
                      0, 0, 0, 0, 0, {}});
    } else if (w == "string") {
      if (t.size() < 3 || !IsString(t[2])) Fail("string LABEL \"text\"");
      stringLabels_[t[1]] = AddString(t[2].substr(1));
    } else if (w == "source") {
      if (t.size() < 2 || !IsString(t[1])) Fail("source \"file\"");
      sources_.push_back(t[1].substr(1));
    } else if (w == "line") {
      if (t.size() < 4) Fail("line FILE LINE EXTRA");
      uint8_t rec[6];
      // Ties the source line to the current code offset. Both 16-bit fields are big-endian, unlike
      // the rest of the output: offset 300 is stored as 01 2C.
      voka::PutBE16(rec, static_cast<uint16_t>(code_.size()));
      rec[2] = static_cast<uint8_t>(Number(t[1]));
      voka::PutBE16(rec + 3, static_cast<uint16_t>(Number(t[2])));
      rec[5] = static_cast<uint8_t>(Number(t[3]));
      lines_.insert(lines_.end(), rec, rec + 6);
    } else if (w == "symbol") {
      if (t.size() != 9) Fail("symbol needs 8 bytes");
      // A single character that is not a digit stands for its own code; a digit is taken as its
      // value, so A gives 65 but 5 gives 5.
      for (size_t i = 1; i < 9; ++i)
        symbols_.push_back(static_cast<uint8_t>(t[i].size() == 1 && !IsNumber(t[i]) ? t[i][0] : Number(t[i])));
    } else if (w == "symname") {
      if (t.size() < 2 || !IsString(t[1])) Fail("symname \"text\"");
      symbolNames_.insert(symbolNames_.end(), t[1].begin() + 1, t[1].end());
      symbolNames_.push_back(0);
    } else if (w == "bytes") {
      for (size_t i = 1; i < t.size(); ++i) Emit8(Number(t[i]));
    } else if (w == "casetable") {
      if (t.size() < 4) Fail("casetable LOW HIGH DEFAULT LABEL...");
      int64_t low = Number(t[1]), high = Number(t[2]);
      // The four tokens not counted are the word itself, LOW, HIGH and DEFAULT: "casetable 3 5 d a
      // b c" has 7 tokens, and 7 - 4 equals 5 - 3 + 1.
      if (static_cast<int64_t>(t.size()) - 4 != high - low + 1) Fail("casetable needs one label per value");
      Emit32(low);
      Emit32(high);
      // Each entry is relative to its own slot, not to the table's start. For a table at 100 the
      // default's slot is 108 and the first label's 112, so a target at 200 gives 92 and 88.
      for (size_t i = 3; i < t.size(); ++i) EmitLabel32(t[i], true);
    } else if (w == "pushs") {
      // Literal text is stored at once and its offset written directly, with no fix-up. Without a
      // literal the statement goes through the opcode table like any other.
      if (t.size() >= 2 && IsString(t[1])) {
        Emit8(37);
        Emit32(AddString(t[1].substr(1)));
        Emit32(t.size() >= 3 ? Number(t[2]) : 0);
      } else {
        Instruction(t);
      }
    } else if (w == "xres") {
      const pl::IntrinsicDescriptor* d = Intrinsic(t.at(1));
      int size = pl::ResultSlotSize(d->codes[8]);
      // Nothing is emitted when the intrinsic's result needs no slot.
      if (size > 0) {
        Emit8(76);
        Emit32(size);
      }
    } else if (w == "xcall") {
      if (t.size() < 2) Fail("xcall NAME");
      Emit8(81);
      // A number is emitted without a lookup; a name must be a known intrinsic.
      Emit32(IsNumber(t[1]) ? Number(t[1]) : Intrinsic(t[1])->number);
    } else {
      Instruction(t);
    }
  }

  const pl::IntrinsicDescriptor* Intrinsic(const std::string& name) {
    const pl::IntrinsicDescriptor* d =
        IsNumber(name) ? pl::FindIntrinsicByNumber(static_cast<int>(Number(name)))
                       : pl::FindIntrinsicByName(name);
    if (d == nullptr) Fail("unknown intrinsic: " + name);
    return d;
  }

  // The index in the opcode table is the byte emitted. The table's operand kinds then decide how
  // many tokens are read and how each is encoded; a count that does not match is an error.
  void Instruction(const std::vector<std::string>& t) {
    int op = -1;
    for (int i = 1; i <= 120; ++i)
      if (pl::kOpcodes[i].mnemonic != nullptr && t[0] == pl::kOpcodes[i].mnemonic) op = i;
    if (op < 0) Fail("unknown mnemonic: " + t[0]);
    Emit8(op);
    size_t i = 1;
    for (pl::Operand k : pl::kOpcodes[op].operands) {
      if (k == pl::Operand::kNone) break;
      if (i >= t.size()) Fail("missing operand for " + t[0]);
      switch (k) {
        case pl::Operand::kI32: EmitLabel32(t[i++], false); break;
        case pl::Operand::kByte: Emit8(Number(t[i++])); break;
        case pl::Operand::kReal: {
          double v = strtod(t[i++].c_str(), nullptr);
          // The double's bits are copied to an integer so that they can be written little-endian
          // on any host.
          uint64_t bits;
          memcpy(&bits, &v, 8);
          uint8_t b[8];
          voka::PutLE64(b, bits);
          code_.insert(code_.end(), b, b + 8);
          break;
        }
        case pl::Operand::kVar:
          // This kind takes two tokens, a byte and a 32-bit value, so the check above for one
          // token is not enough.
          if (i + 1 >= t.size()) Fail("var needs LEVEL OFFSET");
          Emit8(Number(t[i++]));
          Emit32(Number(t[i++]));
          break;
        case pl::Operand::kRel: EmitLabel32(t[i++], true); break;
        default: break;
      }
    }
    if (i != t.size()) Fail("too many operands for " + t[0]);
  }

  // Pads with zeros and cuts at width; a name that fills the field has no terminator.
  static void PutName(std::vector<uint8_t>& out, const std::string& name, size_t width) {
    std::vector<uint8_t> field(width, 0);
    memcpy(field.data(), name.data(), std::min(name.size(), width));
    out.insert(out.end(), field.begin(), field.end());
  }

  static void PutSignature(std::vector<uint8_t>& out, const Record& r) {
    uint8_t rec[95] = {};
    memcpy(rec, r.name.data(), std::min<size_t>(r.name.size(), 32));
    voka::PutLE16(rec + 32, static_cast<uint16_t>(r.number));
    voka::PutLE32(rec + 34, static_cast<uint32_t>(r.entry));
    voka::PutLE16(rec + 38, static_cast<uint16_t>(r.level));
    voka::PutLE16(rec + 40, static_cast<uint16_t>(r.firstLine));
    voka::PutLE16(rec + 42, static_cast<uint16_t>(r.lastLine));
    rec[44] = r.resultType;
    voka::PutLE16(rec + 45, r.resultSize);
    for (size_t i = 0; i < r.params.size(); ++i) {
      rec[47 + 3 * i] = r.params[i].type;
      voka::PutLE16(rec + 48 + 3 * i, r.params[i].size);
    }
    out.insert(out.end(), rec, rec + 95);
  }

  // The procedure hunk carries up to three lists, the later two each opened by a 32-byte marker
  // name and left out when empty. One procedure and one external take 95 + 32 + 95 = 222 bytes.
  std::vector<uint8_t> Write() {
    std::vector<uint8_t> procHunk;
    for (const Record& r : procs_) PutSignature(procHunk, r);
    if (!externals_.empty()) {
      PutName(procHunk, "$$$EXTERNAL$$$PROC$$$ENTRYS$$$", 32);
      for (const Record& r : externals_) PutSignature(procHunk, r);
    }
    if (!shared_.empty()) {
      PutName(procHunk, "$$$SHARED$$$VAR$$$INFO$$$", 32);
      for (const Record& r : shared_) {
        PutName(procHunk, r.name, 32);
        procHunk.push_back(r.resultType);
        uint8_t s[2];
        voka::PutLE16(s, r.resultSize);
        procHunk.insert(procHunk.end(), s, s + 2);
      }
    }
    std::vector<uint8_t> xilHunk;
    for (const Record& r : xil_) {
      PutName(xilHunk, r.name, 80);
      uint8_t n[4];
      voka::PutLE16(n, static_cast<uint16_t>(r.number));
      voka::PutLE16(n + 2, static_cast<uint16_t>(r.entry));
      xilHunk.insert(xilHunk.end(), n, n + 4);
    }
    std::vector<uint8_t> sourceHunk;
    for (const std::string& s : sources_) PutName(sourceHunk, s, 81);
    std::vector<uint8_t> out = {'P', 'L', 'E', 'X', '2', '0', '0', 'z'};
    // Nine sizes for eight hunks: the fifth is the stack size, which has no bytes in the file. The
    // order here must match the order in which the hunks are appended below.
    uint32_t sizes[9] = {static_cast<uint32_t>(procHunk.size()),
                         static_cast<uint32_t>(code_.size()),
                         static_cast<uint32_t>(strings_.size()),
                         static_cast<uint32_t>(xilHunk.size()),
                         static_cast<uint32_t>(stack_),
                         static_cast<uint32_t>(sourceHunk.size()),
                         static_cast<uint32_t>(lines_.size()),
                         static_cast<uint32_t>(symbols_.size()),
                         static_cast<uint32_t>(symbolNames_.size())};
    for (uint32_t s : sizes) {
      uint8_t b[4];
      voka::PutLE32(b, s);
      out.insert(out.end(), b, b + 4);
    }
    for (const auto* hunk :
         {&procHunk, &code_, &strings_, &xilHunk, &sourceHunk, &lines_, &symbols_, &symbolNames_})
      out.insert(out.end(), hunk->begin(), hunk->end());
    return out;
  }

  int line_ = 0;
  int32_t stack_ = 1024;
  std::vector<uint8_t> code_;
  std::vector<uint8_t> strings_;
  std::vector<uint8_t> lines_;
  std::vector<uint8_t> symbols_;
  std::vector<uint8_t> symbolNames_;
  std::vector<std::string> sources_;
  std::vector<Record> procs_, externals_, shared_, xil_;
  std::map<std::string, int64_t> codeLabels_;
  std::map<std::string, int64_t> stringLabels_;
  std::vector<Fixup> fixups_;
};

}  // namespace

std::vector<uint8_t> Assemble(const std::string& source, std::string* error) {
  // Declared outside the try block so that its line number can still be read in the handler.
  Builder b;
  try {
    return b.Run(source);
  } catch (const std::exception& e) {
    if (error != nullptr) *error = "line " + std::to_string(b.line()) + ": " + e.what();
    return {};
  }
}

bool AssembleToFile(const std::string& source, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes = Assemble(source, error);
  // Empty means failure, since even an empty source yields the 44-byte header. Returning here
  // leaves an existing file at path untouched.
  if (bytes.empty()) return false;
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) {
    if (error != nullptr) *error = "cannot create " + path;
    return false;
  }
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a failed write; it
  // also reports errors in flushing buffered data.
  ok = fclose(f) == 0 && ok;
  if (!ok && error != nullptr) *error = "cannot write " + path;
  return ok;
}

}  // namespace plasm
