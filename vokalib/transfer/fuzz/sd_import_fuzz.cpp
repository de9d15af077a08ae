// Any bytes as an SDfile loaded into a fresh small database.
#include "vokalib/transfer/fuzz/transfer_fuzz_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return LoadFuzzInput(data, size, false); }
