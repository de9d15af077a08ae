// The two exports of the mapping library: autoMap and setOptionCenter.
#include "reaction/rxmap32/rxmap32.h"

#include "reaction/rxmap32/mapping_core.h"
#include "reaction/rxmap32/prep_rx.h"
#include "reaction/rxmap32/rx_clock.h"
#include "reaction/rxmap32/sphere_descriptors.h"
#include "reaction/rxmap32/trace.h"

#include <algorithm>
#include <cstring>

namespace rxmap {
namespace {

// Runs the complete mapping of one reaction and keeps the option name that selects how the result
// is assembled. The name set by setOptionCenter stays in force for later autoMap calls. autoMap
// clears the outputs, checks the molecule counts, prepares both sides, computes ring descriptors,
// compares the sides and assembles the maps; a non-zero result skips the remaining stages.
char g_optionCentre[16] = "PELVAREN_CENTER";

// Milliseconds on a base that keeps the count small: whole years, months
// and days are taken off the seconds until at most about 23 days remain.
struct RunTimer {
  int64_t base = 0;
  void start(const RxClockReading& now) {
    int64_t rest = now.seconds;
    // The unit shrinks whenever it no longer fits. For 1700000000 seconds, five units of
    // 315360000, three of 31536000 and eleven of 2592000 leave 80000, so base becomes 1699920000
    // and the stamp starts at 80000000 plus the milliseconds.
    int64_t unit = 315360000;
    const int64_t smaller[] = {31536000, 2592000, 86400};
    int next = 0;
    while (rest > 2000000) {
      if (rest - unit >= 0)
        rest -= unit;
      else if (next < 3)
        unit = smaller[next++];
      else
        break;
    }
    base = now.seconds - rest;
  }
  int64_t stamp(const RxClockReading& now) const { return (now.seconds - base) * 1000 + now.millis; }
};

void clearOutputs(const RxMolRecord* mols, int32_t neduct, int16_t* maps, unsigned char* flags) {
  for (int32_t c = 0; c <= neduct; ++c) {
    int32_t n = std::clamp<int32_t>(mols[c].natoms, 0, RX_MAP_SLICE - 1);
    // Bond flags start at offset 300 of a slice, so this bound puts the last cleared entry at
    // RX_FLAG_SLICE - 1 at most.
    int32_t nb = std::clamp<int32_t>(mols[c].nbonds, 0, RX_FLAG_SLICE - 301);
    int16_t* map = maps + static_cast<size_t>(c) * RX_MAP_SLICE;
    unsigned char* flag = flags + static_cast<size_t>(c) * RX_FLAG_SLICE;
    std::fill(map, map + n + 1, int16_t{0});
    std::fill(flag, flag + n + 1, static_cast<unsigned char>(0));
    std::fill(flag + 300, flag + 300 + nb + 1, static_cast<unsigned char>(0));
  }
}

}  // namespace
}  // namespace rxmap

using namespace rxmap;

extern "C" int32_t setOptionCenter(const char* name) {
  std::memset(g_optionCentre, 0, sizeof g_optionCentre);
  // Copying at most 15 characters into the zeroed buffer keeps the terminator in place.
  if (name) std::strncpy(g_optionCentre, name, sizeof g_optionCentre - 1);
  return 0;
}

extern "C" int32_t autoMap(int32_t level, RxMolRecord* mols, RxReactionRecord* rxn,
                           int16_t* maps, unsigned char* flags) {
  if (level > 0)
    g_traceSwitch = traceSetup(level) == 0 ? level : 0;
  else {
    g_traceSwitch = 0;
    traceSetup(0);
  }
  traceStart(1, "automap()");
  RunTimer timer;
  RxClockReading t0 = rxNow();
  timer.start(t0);
  int64_t startStamp = timer.stamp(t0);

  int32_t neduct = rxn->neduct;
  int32_t result = 0;
  // Clearing comes before the count checks so that a rejected reaction also returns zeroed maps
  // and flags.
  clearOutputs(mols, std::max<int32_t>(neduct, 0), maps, flags);
  if (neduct < 1)
    result = 2;
  else if (rxn->nproduct < 1)
    result = 1;
  if (result == 0) result = prepRx(mols, rxn);
  if (result == 0) {
    ringDesc(eductSide());
    ringDesc(productSide());
    productSide().inUse = 1;
    int32_t core = molcmp();
    // The offset tells the failing stage: 3 from molcmp is returned as 1003, 3 from assembleResult
    // as 2003.
    if (core != 0) result = 1000 + core;
  }
  if (result == 0) {
    // A name that matches neither variant assembles nothing and leaves the code at 0.
    int32_t code = 0;
    if (std::strncmp(g_optionCentre, "QEL_CENTER", 10) == 0)
      code = assembleResult(CentreVariant::Qel, mols, maps, flags, neduct);
    else if (std::strncmp(g_optionCentre, "PELVAREN_CENTER", 15) == 0)
      code = assembleResult(CentreVariant::Pelvaren, mols, maps, flags, neduct);
    if (code != 0) result = 2000 + code;
  }
  if (g_traceSwitch && traceLevel(1) != 0) {
    int64_t elapsed = timer.stamp(rxNow()) - startStamp;
    if (result == 0)
      tracePrintf("\n\n Automap o.k. ierr = 0  ");
    else
      tracePrintf("\n\n Automap o.k. ierr = %d  ", result);
    tracePrintf(" Runtime: %ld msec\n", static_cast<long>(elapsed));
  }
  if (result != 0) traceError("automap()", result);
  traceEnd(1, "automap()");
  traceClose();
  return result;
}
