// Hook libraries of PL programs: an entry point of a loaded module called
// around the intrinsic calls of a number range.
#pragma once

#include "pl/host/intrinsic_args.h"

#include <cstdint>

namespace pl {

// The hook id (its record's position), -1 when the library or its entry
// point cannot be had. lowId below 0: every intrinsic.
int32_t InstallPLHook(const char* library, const char* entryPoint, int32_t lowId,
                      int32_t highId, int32_t flags);
bool RemovePLHookById(int32_t hookId);
// Marks the hook enabled (flag value 1) or not; the calling rule of the
// intrinsic calls looks at the phase values alone.
bool EnablePLHook(int32_t hookId, bool enabled);

bool DispatchHookIntrinsic(const HostArgs& a, int number);

void PLResetHooksForTest();

}  // namespace pl
