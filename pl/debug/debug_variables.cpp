// Examining and changing the variables of a stopped program: finding a
// variable from the current scope, showing values of every kind, and the
// access paths and assignments of examine and deposit. Memory is reached
// only through PLResolve with the whole length of the value.
#include "pl/debug/debug_state.h"
#include "pl/debug/debug_symbols.h"
#include "pl/debug/debug_tokens.h"
#include "pl/debug/pl_debug.h"

#include "pl/core/pl_files.h"
#include "pl/core/pl_memory.h"
#include "pl/core/shared_vars.h"
#include "pl/core/vm.h"
#include "pl/core/vm_values.h"
#include "platform/byte_order.h"

#include <strings.h>

#include <cstring>

namespace pl {
namespace {

// Lines one command may write: a damaged or huge array description could
// otherwise keep the debugger writing for hours.
constexpr int kLineBudget = 20000;

struct Found {
  int record = -1;
  int32_t frameBase = 0;
};

bool IsSimple(char letter) { return strchr("BCFIRST", letter) != nullptr && letter != 0; }

class Evaluation {
 public:
  explicit Evaluation(const PLProgram& p) : p_(p), sym_(p) {}

  const SymbolTable& Symbols() const { return sym_; }
  DebugLexer lex;
  bool error = false;
  bool written = false;
  bool whole = false;
  bool selected = false;
  char letter = 0;
  int32_t address = 0;
  int64_t size = 0;

  // Writes a line with the indentation of a nesting level.
  void Line(int level, const std::string& text) {
    if (budget_ <= 0) return;
    --budget_;
    DebMesStr((std::string(static_cast<size_t>(2 * level), ' ') + text).c_str());
  }

  // Memory of a value, or null when the address cannot be shown.
  uint8_t* Memory(int32_t at, int64_t length) {
    if (at == 0 || (at > 0 && at > GetPLStackTop()) || length <= 0 || length > INT32_MAX) return nullptr;
    return PLResolve(at, static_cast<uint32_t>(length));
  }

  std::string Value(char kind, int32_t at, int64_t length, bool validity) {
    uint8_t* m = Memory(at, length);
    if (m == nullptr) return std::string();
    char out[300];
    switch (kind) {
      case 'B': return m[0] != 0 ? "TRUE" : "FALSE";
      case 'C': snprintf(out, sizeof out, "%c", m[0]); return out;
      case 'I': snprintf(out, sizeof out, "%ld", static_cast<long>(GetInt(m))); return out;
      case 'R': snprintf(out, sizeof out, "%lg", GetReal(m)); return out;
      case 'S': {
        size_t n = strnlen(reinterpret_cast<const char*>(m), static_cast<size_t>(length));
        if (n > 255) n = 255;
        return "'" + std::string(reinterpret_cast<const char*>(m), n) + "'";
      }
      case 'D': return GetInt(m) != 0 ? " pointer (not NIL)" : " NIL pointer";
      case 'F':
      case 'T': {
        std::string s = kind == 'F' ? "typed file pointer" : "text file pointer";
        if (!validity) return s;
        int32_t id = GetInt(m);
        return s + (IsPLFileReadable(id) || IsPLFileWritable(id) ? " - valid" : " - invalid");
      }
      default: return std::string();
    }
  }

  bool Shown(int32_t at, int64_t length) { return Memory(at, length) != nullptr; }

  // A whole variable, with every part.
  void Show(const std::string& name, SymType t, int32_t at, int level, bool header = true) {
    if (level > 4 * kMaxTypeDepth) return;
    if (t.letter == 'U') {
      std::string typeName;
      if (!sym_.Resolve(&t, &typeName)) return;
      Line(level, name + " : (type " + typeName + ")\n");
      Show(name, t, at, level, t.letter != 'X');
      return;
    }
    int64_t length = sym_.Size(t);
    if (!IsSimple(t.letter) && t.letter != 'A' && t.letter != 'X' && t.letter != 'D' && t.letter != 'P') {
      Line(level, "unsupported variable type\n");
      return;
    }
    if (length < 0 || (t.letter == 'P' ? !Shown(at, 4) : !Shown(at, length))) {
      Line(level, "Out Of Scope/unknown address\n");
      return;
    }
    switch (t.letter) {
      case 'P': {
        SymType target;
        if (!sym_.Target(t, &target)) return;
        Show(name, target, GetInt(Memory(at, 4)), level, header);
        return;
      }
      case 'A': {
        int low = 0, high = 0;
        SymType e;
        sym_.Array(t, &low, &high, &e);
        char head[200];
        snprintf(head, sizeof head, "%s : (array [%d..%d])\n", name.c_str(), low, high);
        Line(level, head);
        ShowParts(name, t, at, level + 1);
        return;
      }
      case 'X':
        if (header) Line(level, name + " : (subrecord)\n");
        ShowParts(name, t, at, level + 1);
        return;
      default: Line(level, name + " : " + Value(t.letter, at, length, true) + "\n"); return;
    }
  }

  // The elements of an array or the fields of a record, at a level.
  void ShowParts(const std::string& name, SymType t, int32_t at, int level) {
    if (level > 4 * kMaxTypeDepth || !sym_.Resolve(&t, nullptr)) return;
    if (t.letter == 'X') {
      for (int f = sym_.FirstField(t); f >= 0 && budget_ > 0; f = sym_.NextField(f))
        Show(sym_.FieldName(f), sym_.FieldType(f), at + sym_.FieldOffset(f), level);
      return;
    }
    if (t.letter != 'A') return;
    int low = 0, high = 0;
    SymType e;
    if (!sym_.Array(t, &low, &high, &e) || !sym_.Resolve(&e, nullptr)) return;
    int64_t each = sym_.Size(e);
    if (each < 0) return;
    for (int64_t i = low; i <= high && budget_ > 0; ++i) {
      int32_t element = static_cast<int32_t>(at + (i - low) * each);
      char label[200];
      if (IsSimple(e.letter) || e.letter == 'D') {
        std::string v = Value(e.letter, element, each, false);
        snprintf(label, sizeof label, "%s[%ld] : %s\n", name.c_str(), static_cast<long>(i), v.c_str());
        Line(level, label);
      } else {
        snprintf(label, sizeof label, "%s[%ld] :\n", name.c_str(), static_cast<long>(i));
        Line(level, label);
        snprintf(label, sizeof label, "%s[%ld]", name.c_str(), static_cast<long>(i));
        ShowParts(label, e, element, level + 1);
      }
    }
  }

  // The selected value as examine and deposit write it.
  void WriteSelected() {
    if (!IsSimple(letter)) {
      DebMesStr("unsupported variable type for printing\n");
      return;
    }
    DebMesStr((Value(letter, address, size, false) + "\n").c_str());
  }

  // Walks an access path from a variable of the type at the address.
  void Walk(const std::string& name, SymType t, int32_t at) {
    for (int depth = 0; depth < 4 * kMaxTypeDepth; ++depth) {
      if (t.letter == 'U' && !sym_.Resolve(&t, nullptr)) {
        written = true;
        return;
      }
      int64_t length = sym_.Size(t);
      bool known = IsSimple(t.letter) || strchr("ADPX", t.letter) != nullptr;
      if (!known || t.letter == 0) {
        DebMesStr("unsupported variable type\n");
        written = true;
        return;
      }
      if (length < 0 || !Shown(at, t.letter == 'P' ? 4 : length)) {
        DebMesStr("Out Of Scope/unknown address\n");
        written = true;
        return;
      }
      switch (t.letter) {
        case 'A':
          if (!WalkArray(name, &t, &at)) return;
          continue;
        case 'X': {
          if (lex.token == kTokEnd) {
            Show(name, t, at, 0);
            whole = written = true;
            return;
          }
          if (lex.token != kTokDot || NextDebugToken(&lex) != kTokIdent) {
            error = true;
            return;
          }
          int field = -1;
          for (int f = sym_.FirstField(t); f >= 0; f = sym_.NextField(f))
            if (strcasecmp(sym_.FieldName(f).c_str(), lex.tokenText.c_str()) == 0) field = f;
          if (field < 0) {
            DebMesStr((lex.tokenText + " is not a valid record member name\n").c_str());
            error = true;
            return;
          }
          at += sym_.FieldOffset(field);
          t = sym_.FieldType(field);
          NextDebugToken(&lex);
          continue;
        }
        case 'D': {
          if (lex.token == kTokEnd) {
            DebMesStr((Value('D', at, 4, false) + "\n").c_str());
            written = true;
            return;
          }
          if (lex.token != kTokCaret) {
            DebMesStr("syntax error (indirect pointer using '^')\n");
            error = true;
            return;
          }
          SymType target;
          if (!sym_.Target(t, &target)) {
            error = true;
            return;
          }
          NextDebugToken(&lex);
          at = GetInt(Memory(at, 4));
          t = target;
          continue;
        }
        case 'P': {
          SymType target;
          if (!sym_.Target(t, &target)) {
            error = true;
            return;
          }
          at = GetInt(Memory(at, 4));
          t = target;
          continue;
        }
        default:
          selected = true;
          letter = t.letter;
          address = at;
          size = length;
          return;
      }
    }
    error = true;
  }

 private:
  // One step into an array; false when the walk ends here.
  bool WalkArray(const std::string& name, SymType* t, int32_t* at) {
    if (lex.token == kTokEnd) {
      Show(name, *t, *at, 0);
      whole = written = true;
      return false;
    }
    if (lex.token != kTokOpen && lex.token != kTokComma) {
      error = true;
      return false;
    }
    int low = 0, high = 0;
    SymType e;
    if (!sym_.Array(*t, &low, &high, &e) || NextDebugToken(&lex) != kTokInteger) {
      error = true;
      return false;
    }
    int32_t first = lex.integer;
    int after = NextDebugToken(&lex);
    int32_t last = first;
    bool range = false;
    if (after == kTokRange) {
      if (NextDebugToken(&lex) != kTokInteger) {
        error = true;
        return false;
      }
      last = lex.integer;
      if (NextDebugToken(&lex) != kTokClose || NextDebugToken(&lex) != kTokEnd) {
        error = true;
        return false;
      }
      range = true;
      if (last < first) std::swap(first, last);
    } else if (after != kTokClose && after != kTokComma) {
      error = true;
      return false;
    }
    int lo = low < high ? low : high, hi = low < high ? high : low;
    if (first < lo || last > hi) {
      char out[120];
      snprintf(out, sizeof out, "array index out of bounds (must be %d .. %d)\n", low, high);
      DebMesStr(out);
      error = true;
      return false;
    }
    SymType resolved = e;
    if (!sym_.Resolve(&resolved, nullptr)) {
      written = true;
      return false;
    }
    int64_t each = sym_.Size(resolved);
    if (each < 0) {
      error = true;
      return false;
    }
    if (range) {
      for (int32_t i = first; i <= last && budget_ > 0; ++i) {
        int32_t element = static_cast<int32_t>(*at + (static_cast<int64_t>(i) - lo) * each);
        char label[40];
        snprintf(label, sizeof label, "[%d] : ", i);
        DebMesStr(label);
        if (IsSimple(resolved.letter)) {
          if (Shown(element, each)) {
            DebMesStr((Value(resolved.letter, element, each, false) + "\n").c_str());
          } else {
            DebMesStr("Out Of Scope/unknown address\n");
          }
        } else {
          DebMesStr("\n");
          ShowParts(name, resolved, element, 1);
        }
      }
      written = true;
      return false;
    }
    *at = static_cast<int32_t>(*at + (static_cast<int64_t>(first) - lo) * each);
    *t = e;
    if (after == kTokClose) NextDebugToken(&lex);
    return true;
  }

  const PLProgram& p_;
  SymbolTable sym_;
  int budget_ = kLineBudget;
};

// The routine of a call record and its lexical level.
const PLProcInfo* RoutineOf(const PLProgram& p, const PLCallRecord& r) {
  if (r.routine < 0 || static_cast<size_t>(r.routine) >= p.procs.size()) return nullptr;
  return &p.procs[static_cast<size_t>(r.routine)];
}

// The symbol range of a routine, clipped to the hunk.
void RangeOf(const PLProcInfo& proc, const SymbolTable& sym, int* first, int* end) {
  *first = proc.symbolFirst < 0 ? 0 : proc.symbolFirst;
  *end = proc.symbolEnd > sym.Count() ? sym.Count() : proc.symbolEnd;
}

Found FindVariable(const PLProgram& p, int offset, const std::string& name) {
  const PLDebugRecords& d = p.debug;
  SymbolTable sym(p);
  int start = d.depth - offset - 1;
  if (start >= kPLMaxCallRecords - 1) start = -1;  // beyond the recorded levels
  int lowest = 1 << 30;
  int previous = -1;
  for (int i = start; i >= 0; --i) {
    const PLCallRecord& r = d.calls[i];
    const PLProcInfo* proc = RoutineOf(p, r);
    if (proc == nullptr || r.routine == previous) continue;
    previous = r.routine;
    if (proc->level >= lowest) continue;
    lowest = proc->level;
    int first = 0, end = 0;
    RangeOf(*proc, sym, &first, &end);
    for (int k = first; k < end; ++k) {
      const uint8_t* rec = sym.Record(k);
      if (rec[0] != 'V' && rec[0] != 'U') continue;
      if (strcasecmp(sym.Name(voka::GetLE16(rec + 1)).c_str(), name.c_str()) == 0) return Found{k, r.frameBase};
    }
  }
  return Found{};
}

// The PL address of a variable record in a frame; 0 when it has none.
int32_t VariableAddress(const SymbolTable& sym, int record, int32_t frameBase) {
  const uint8_t* rec = sym.Record(record);
  int16_t offset = static_cast<int16_t>(voka::GetLE16(rec + 4));
  if (offset != -1) return frameBase + offset;
  int index1 = FindSharedVar(sym.Name(voka::GetLE16(rec + 1)).c_str());
  return index1 > 0 ? SharedVarAddressByIndex(index1, 0) : 0;
}

void ShowVariable(Evaluation& ev, int record, int32_t frameBase) {
  const SymbolTable& sym = ev.Symbols();
  const uint8_t* rec = sym.Record(record);
  if (rec == nullptr) return;
  int32_t at = VariableAddress(sym, record, frameBase);
  int16_t offset = static_cast<int16_t>(voka::GetLE16(rec + 4));
  if (offset == -1 && at == 0) return;  // an unknown shared variable shows nothing
  ev.Show(sym.Name(voka::GetLE16(rec + 1)), sym.VariableType(record), at, 0);
}

// Reads the first identifier, finds it and walks its path; false when the
// evaluation ended with a message.
bool Locate(Evaluation& ev, const PLProgram& p, bool* wholeVariable, Found* found) {
  *found = FindVariable(p, DebugState().scopeOffset, ev.lex.tokenText);
  if (found->record < 0) {
    DebMesStr(("'" + ev.lex.tokenText + "' <out of scope>\n").c_str());
    return false;
  }
  std::string name = ev.lex.tokenText;
  NextDebugToken(&ev.lex);
  *wholeVariable = ev.lex.token == kTokEnd;
  if (*wholeVariable) return true;
  const SymbolTable& sym = ev.Symbols();
  ev.Walk(name, sym.VariableType(found->record), VariableAddress(sym, found->record, found->frameBase));
  return true;
}

void Assign(Evaluation& target, const uint8_t* from, char fromLetter, int64_t fromSize) {
  uint8_t* to = target.Memory(target.address, target.size);
  if (to == nullptr) return;
  switch (target.letter) {
    case 'B':
    case 'C': to[0] = from[0]; break;
    case 'I': PutInt(to, GetInt(from)); break;
    case 'R':
      if (fromLetter == 'I') {
        PutReal(to, static_cast<double>(GetInt(from)));
      } else {
        PutReal(to, GetReal(from));
      }
      break;
    case 'S': {
      size_t n = strnlen(reinterpret_cast<const char*>(from), static_cast<size_t>(fromSize));
      size_t room = static_cast<size_t>(target.size - 1);
      if (n > room) n = room;
      if (n > 255) n = 255;
      memmove(to, from, n);
      to[n] = 0;
      break;
    }
    default: DebMesStr("unsupported type for deposit command\n"); break;
  }
}

}  // namespace

void ShowPLLocals(int scopeOffset) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr) return;
  int at = p->debug.depth - scopeOffset - 1;
  if (at < 0 || at >= kPLMaxCallRecords - 1) return;
  const PLCallRecord& r = p->debug.calls[at];
  const PLProcInfo* proc = RoutineOf(*p, r);
  Evaluation ev(*p);
  int first = 0, end = 0;
  if (proc != nullptr) RangeOf(*proc, ev.Symbols(), &first, &end);
  bool any = false;
  for (int k = first; k < end; ++k) {
    const uint8_t* rec = ev.Symbols().Record(k);
    if (rec[0] != 'V' && rec[0] != 'U') continue;
    any = true;
    ShowVariable(ev, k, r.frameBase);
  }
  if (!any) DebMesStr("<no local variables in current scope>\n");
}

void PLDebugExamine(const char* text) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr || text == nullptr) return;
  Evaluation ev(*p);
  ev.lex.text = std::string(text).substr(0, 255);
  if (NextDebugToken(&ev.lex) != kTokIdent) {
    DebMesStr("invalid examine command\n");
    return;
  }
  bool wholeVariable = false;
  Found found;
  if (!Locate(ev, *p, &wholeVariable, &found)) return;
  if (wholeVariable) {
    ShowVariable(ev, found.record, found.frameBase);
    return;
  }
  if (ev.error) {
    DebMesStr("syntax error parsing expression\n");
    return;
  }
  if (ev.lex.token != kTokEnd) DebMesStr(("extra input '" + ev.lex.tokenText + ".....' ignored\n").c_str());
  if (!ev.written) ev.WriteSelected();
}

void PLDebugDeposit(const char* text) {
  PLProgram* p = DebuggedProgram();
  if (p == nullptr || text == nullptr) return;
  std::string all(text);
  size_t colon = all.find(':');
  if (colon == std::string::npos) {
    DebMesStr("invalid deposit command (must be <var name> := <value> | <var name>\n");
    return;
  }
  Evaluation left(*p);
  left.lex.text = all.substr(0, colon).substr(0, 80);
  if (NextDebugToken(&left.lex) != kTokIdent) {
    DebMesStr("invalid deposit command:\n");
    DebMesStr("   left side of expression must be variable name\n");
    return;
  }
  bool wholeVariable = false;
  Found found;
  if (!Locate(left, *p, &wholeVariable, &found)) return;
  if (wholeVariable) {
    // A bare variable name: select it as a simple value when it is one.
    const SymbolTable& sym = left.Symbols();
    left.Walk(left.lex.text, sym.VariableType(found.record), VariableAddress(sym, found.record, found.frameBase));
  }
  if (left.error) {
    DebMesStr("syntax error parsing left side expression\n");
    return;
  }
  if (left.whole || !left.selected) {
    DebMesStr("left side expression not a simple variable type\n");
    return;
  }
  Evaluation right(*p);
  right.lex.text = colon + 2 <= all.size() ? all.substr(colon + 2).substr(0, 80) : std::string();
  int token = NextDebugToken(&right.lex);
  bool rightWritten = false;
  if (token == kTokIdent) {
    bool whole = false;
    Found source;
    if (!Locate(right, *p, &whole, &source)) return;
    if (whole) {
      const SymbolTable& sym = right.Symbols();
      right.Walk(right.lex.text, sym.VariableType(source.record),
                 VariableAddress(sym, source.record, source.frameBase));
    }
    if (right.whole) {
      DebMesStr("right side expression not a simple variable type\n");
      return;
    }
    if (right.error || !right.selected) {
      DebMesStr("syntax error parsing right side expression\n");
      return;
    }
    if (right.letter != left.letter && !(right.letter == 'I' && left.letter == 'R')) {
      DebMesStr("variable type mismatch in deposit command\n");
      return;
    }
    uint8_t* from = right.Memory(right.address, right.size);
    if (from == nullptr) return;
    std::vector<uint8_t> copy(from, from + right.size);
    Assign(left, copy.data(), right.letter, right.size);
    rightWritten = right.written;
  } else {
    uint8_t value[256] = {};
    char kind = 0;
    int64_t size = 0;
    if (token == kTokInteger && (left.letter == 'I' || left.letter == 'R')) {
      PutInt(value, right.lex.integer);
      kind = 'I';
      size = 4;
    } else if (token == kTokReal && left.letter == 'R') {
      PutReal(value, right.lex.real);
      kind = 'R';
      size = 8;
    } else if (token == kTokString && left.letter == 'S') {
      size_t n = right.lex.string.size() > 255 ? 255 : right.lex.string.size();
      memcpy(value, right.lex.string.data(), n);
      kind = 'S';
      size = static_cast<int64_t>(n) + 1;
    } else if (token == kTokString && left.letter == 'C') {
      if (right.lex.string.size() != 1) {
        DebMesStr("variable type mismatch in deposit command\n");
        return;
      }
      value[0] = static_cast<uint8_t>(right.lex.string[0]);
      kind = 'C';
      size = 1;
    } else if (token == kTokBoolean && left.letter == 'B') {
      value[0] = static_cast<uint8_t>(right.lex.integer);
      kind = 'B';
      size = 1;
    } else {
      DebMesStr("invalid deposit command:\n");
      DebMesStr("   syntax error or type mismatch\n");
      return;
    }
    Assign(left, value, kind, size);
    NextDebugToken(&right.lex);
  }
  if (right.lex.token != kTokEnd)
    DebMesStr(("extra input '" + right.lex.tokenText + ".....' ignored\n").c_str());
  if (!rightWritten) left.WriteSelected();
}

}  // namespace pl
