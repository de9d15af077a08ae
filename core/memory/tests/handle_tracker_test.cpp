/*
 * Follows entries through the tracker: recorded, reported, held by an outstanding count, released
 * and replaced. The tests share one tracker that stays on once initialised, so the passive check
 * has to run before any qelTrackInit and skips itself otherwise.
 */
#include "core/memory/handle_tracker.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CoreHandleTracker, PassiveUntilInitialised) {
  if (qelTrackIsOn()) GTEST_SKIP() << "tracking was switched on by an earlier test";
  VokaDebugCaptureStart();
  qelTrackHandle(0, 0, 1);
  qelTrackHandle(0x1000, 1, 1);
  EXPECT_EQ(qelTrackFind(0x1000, 1), -1);
  EXPECT_EQ(VokaDebugCaptureStop(), "");
}

TEST(CoreHandleTracker, RecordsReportsAndReleases) {
  qelTrackInit(3);
  VokaDebugCaptureStart();
  qelTrackSetTag(7);
  qelTrackHandle(0xA0, 11, kQelTrackResource);
  qelTrackSetTag(8);
  qelTrackHandle(0xB0, 22, 1);
  qelTrackHandle(0, 0, 1);
  // The pointer is already in slot 1, so the message is written and the value 22 becomes 23 in the
  // same slot.
  qelTrackHandle(0xB0, 23, 1);
  EXPECT_EQ(VokaDebugCaptureStop(), "Allocate failed\nAllocate without free\n");

  EXPECT_EQ(qelTrackFind(0xA0, kQelTrackResource), 0);
  EXPECT_EQ(qelTrackFind(0xA0, 1), -1);
  // Slots 0 and 1 are taken; kind 5 plays no part when the pointer is 0.
  EXPECT_EQ(qelTrackFind(0, 5), 2) << "first free entry";

  VokaDebugCaptureStart();
  qelTrackReport(-1);
  qelTrackReport(7);
  EXPECT_EQ(VokaDebugCaptureStop(),
            "00a0 11\n00b0 23\n2 allocated handles\n----------------------------\n"
            "00a0 11\n1 allocated handles\n----------------------------\n");

  // With the count at 1 the release is ignored; after the -1 brings it back to 0, the same call
  // frees the slot.
  qelTrackAddRefs(0xB0, 1, 1);
  qelTrackRelease(0xB0, 1);
  EXPECT_EQ(qelTrackFind(0xB0, 1), 1) << "still outstanding";
  qelTrackAddRefs(0xB0, 1, -1);
  qelTrackRelease(0xB0, 1);
  EXPECT_EQ(qelTrackFind(0xB0, 1), -1);

  qelTrackReplace(0xC0, 0xA0, 5, kQelTrackResource);
  // The replacement stays in slot 0, where the old pointer was.
  EXPECT_EQ(qelTrackFind(0xC0, kQelTrackResource), 0);
  EXPECT_EQ(qelTrackFind(0xA0, kQelTrackResource), -1);
}

}  // namespace
