// The mapping core and the result assembly that follows it: the stages that
// turn the prepared reaction sides into map numbers and centre flags.
#pragma once

#include <cstdint>

namespace rxmap {

// Maps the prepared educt slots onto the product step by step. 0 on success.
int32_t molcmp();

enum class CentreVariant { Qel, Pelvaren };

// Writes the committed pairs into the caller's map and flag slices for
// records 0..neduct. 0 on success.
int32_t assembleResult(CentreVariant variant, int16_t* maps, unsigned char* flags, int32_t neduct);

}  // namespace rxmap
