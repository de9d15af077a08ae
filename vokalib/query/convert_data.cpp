// Text to an evaluator value by the type of the field it came from.
#include "vokalib/query/query_tree.h"
#include "vokalib/query/value_parse.h"

#include "core/memory/small_alloc.h"

#include <cstring>

// Returns the kind of value stored, which tells the caller which member of out to read, or 0 if
// the text does not convert.
int32_t QConvertData(int32_t fieldType, const char* text, QData* out) {
  if (!text || !out) return 0;
  switch (fieldType) {
    case 3: {
      int32_t value = 0;
      if (!ParseIntegerValue(text, &value)) return 0;
      out->integer = value;
      return kQInteger;
    }
    case 4: {
      double value = 0;
      if (!ParseRealValue(text, &value)) return 0;
      out->real = value;
      return kQReal;
    }
    case 6: {
      int32_t date = 0;
      if (!ParseDateValue(text, &date)) return 0;
      out->integer = date;
      // Dates become plain integers, so they compare and compute as such.
      return kQInteger;
    }
    case 9: case 10: case 15:
      return 0;  // structures are never text
    default: {
      size_t n = std::strlen(text);
      // The caller owns this block and releases it through QFreeData with kQText.
      out->text = static_cast<char*>(qelmalloc(static_cast<int32_t>(n + 1)));
      if (!out->text) return 0;
      std::memcpy(out->text, text, n + 1);
      return kQText;
    }
  }
}
