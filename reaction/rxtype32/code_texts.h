// The caller's code strings and error text, written through bounded
// appenders: each holds at most the size the public header documents for
// the reaction being classified.
#pragma once

#include "reaction/rxtype32/hash_codes.h"

#include <cstddef>
#include <cstdint>

namespace rxtype {

class TextSink {
 public:
  TextSink(char* buf, size_t capacity) : buf_(buf), cap_(capacity) {}
  void set(const char* text);
  void append(const char* text);
  void clear() { set(""); }
  bool valid() const { return buf_ != nullptr && cap_ > 0; }

 private:
  char* buf_;
  size_t cap_;
};

struct CodeTexts {
  TextSink error;
  TextSink code[3];

  // Capacities for a reaction of `products` product records.
  static CodeTexts forProducts(int32_t products, char* err, char* c0, char* c1, char* c2);

  void clearCodes();
  // Product 1 sets the texts, later products append: " " + code, and for
  // level 0 ", %d" with the status.
  void writeCode(int level, const LevelCode& code, bool first);
  void writeStatus(int32_t status, bool first);
};

}  // namespace rxtype
