// The status codes the layer itself reports through the registered callback,
// and the progress report that lets the user stop a long write.
#pragma once

#include <cstdint>

constexpr int32_t kStatusProgress = 6;       // value: items done; answer 0 = stop
constexpr int32_t kStatusHostPassword = 10;  // DSStatusText: the user name; answer 1 after DSSetUserResponse
constexpr int32_t kStatusAskPassword = 11;   // answer 1 after DSSetUserResponse
constexpr int32_t kStatusDatabaseFull = 13;  // value: fill percentage, 100 = full
constexpr int32_t kStatusBusy = 30;          // value: attempt; answer 1 = stop waiting
constexpr int32_t kStatusNewerDatabase = 50; // value: 1 when the file cannot be opened at all

// How many items a long write handles between two progress reports.
constexpr int32_t kProgressStep = 100;

// Reports `done` items when it is a whole step; false when the user asked to
// stop. With no callback registered nothing can ask to stop.
bool ProgressGoesOn(int32_t done);
