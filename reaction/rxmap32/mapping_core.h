// The mapping core and the result assembly that follows it: the stages that
// turn the prepared reaction sides into map numbers and centre flags.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

namespace rxmap {

// Maps the prepared educt slots onto the product step by step. 0 on success.
int32_t molcmp();

// Score of an educt slot's best solution of `size` pairs at `cost`: larger
// and cheaper solutions first, a solution without cost above all; the lower
// slot wins a tie.
int32_t combinationScore(int32_t size, int32_t cost, int32_t slot);
// Weight of the same solution; costs above 30 count as 30.
int32_t combinationWeight(int32_t size, int32_t cost, int32_t slot);

enum class CentreVariant { Qel, Pelvaren };

// Writes the committed pairs into the caller's map and flag slices for
// records 0..neduct (the caller's records give the bond rows to flag).
// 0 on success; 99 when the symmetry spreading of the Qel variant did not
// settle.
int32_t assembleResult(CentreVariant variant, const RxMolRecord* mols, int16_t* maps,
                       unsigned char* flags, int32_t neduct);

// The atom that map number m denotes within its loaded educt; `component`
// receives the educt's slot, or 0 with a result of 0 or less when no slot
// holds m.
int32_t mapAtom(int32_t m, int32_t& component);

}  // namespace rxmap
