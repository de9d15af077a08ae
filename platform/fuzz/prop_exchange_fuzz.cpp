// Property streams and bags from outside: every read stays inside the bytes.
#include "platform/prop_exchange.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool bag : {false, true}) {
    CPropExchange px(data, size, bag);
    int32_t l = 0;
    int16_t s = 0;
    bool b = false;
    double d = 0;
    std::string t;
    VokaFontDesc f;
    px.Long("A", &l, 0);
    px.String("B", &t, "");
    px.Font("C", &f, f);
    px.Bool("D", &b, false);
    px.Double("E", &d, 0);
    px.Short("F", &s, 0);
  }
  return 0;
}
