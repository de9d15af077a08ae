// Text-file number readers used by the text form of the pack primitives.
#include "core/strings/number_readers.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr int kMaxCollected = 99;

struct Collector {
  FILE* file;
  char text[kMaxCollected + 1];
  int length = 0;

  explicit Collector(FILE* f) : file(f) { text[0] = '\0'; }

  bool Full() const { return length >= kMaxCollected; }
  void Add(int c) {
    text[length++] = static_cast<char>(c);
    text[length] = '\0';
  }
  int Next() { return std::fgetc(file); }
  void PutBack(int c) {
    if (c != EOF) std::ungetc(c, file);
  }
};

int SkipWhiteSpace(FILE* file) {
  int c = std::fgetc(file);
  while (c != EOF && std::isspace(c)) c = std::fgetc(file);
  return c;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Sign and decimal digits into the collector; the first other character is
// returned, not put back.
int CollectDecimal(Collector& in, int c) {
  if ((c == '+' || c == '-') && !in.Full()) {
    in.Add(c);
    c = in.Next();
  }
  while (IsDigit(c) && !in.Full()) {
    in.Add(c);
    c = in.Next();
  }
  return c;
}

bool ConvertInteger(const char* text, int base, int64_t* value) {
  char* end = nullptr;
  long long parsed = std::strtoll(text, &end, base);
  if (end == text) return false;
  *value = parsed;
  return true;
}

}  // namespace

int QELReadInt(FILE* file, int32_t* out) {
  if (file == nullptr) return 0;
  Collector in(file);
  int c = SkipWhiteSpace(file);
  in.PutBack(CollectDecimal(in, c));
  int64_t value = 0;
  if (!ConvertInteger(in.text, 10, &value)) return 0;
  *out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  return 1;
}

int QELReadShort(FILE* file, int16_t* out) {
  int32_t value = 0;
  if (!QELReadInt(file, &value)) return 0;
  *out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
  return 1;
}

int QELReadHex(FILE* file, int32_t* out) {
  if (file == nullptr) return 0;
  Collector in(file);
  int c = SkipWhiteSpace(file);
  bool signed_number = false;
  if (c == '+' || c == '-') {
    in.Add(c);
    signed_number = true;
    c = in.Next();
  }
  if (c == '0') {
    int after = in.Next();
    if (after == 'x' || after == 'X') {
      if (signed_number) return 0;  // "-0x..." is refused
      c = in.Next();
    } else {
      in.Add('0');
      c = after;
    }
  }
  while (std::isxdigit(c) && !in.Full()) {
    in.Add(c);
    c = in.Next();
  }
  in.PutBack(c);
  int64_t value = 0;
  if (!ConvertInteger(in.text, 16, &value)) return 0;
  *out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  return 1;
}

int QELReadReal(FILE* file, double* out) {
  if (file == nullptr) return 0;
  Collector in(file);
  int c = CollectDecimal(in, SkipWhiteSpace(file));
  if (c == '.' && !in.Full()) {
    in.Add(c);
    c = in.Next();
    while (IsDigit(c) && !in.Full()) {
      in.Add(c);
      c = in.Next();
    }
    if ((c == 'D' || c == 'd' || c == 'E' || c == 'e') && !in.Full()) {
      in.Add('E');
      c = in.Next();
      if ((c == '+' || c == '-') && !in.Full()) {
        in.Add(c);
        c = in.Next();
      }
      if (!IsDigit(c)) {
        in.PutBack(c);
        return 0;
      }
      while (IsDigit(c) && !in.Full()) {
        in.Add(c);
        c = in.Next();
      }
    }
  }
  in.PutBack(c);
  char* end = nullptr;
  double value = std::strtod(in.text, &end);
  if (end == in.text) return 0;
  *out = value;
  return 1;
}
