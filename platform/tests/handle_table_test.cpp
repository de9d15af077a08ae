/*
 * Checks the table that turns pointers into typed 32-bit handles, through free functions and
 * through voka::HandleTable, which also owns its objects. A pointer comes back only for the handle
 * and kind it was issued with, and a released handle is still refused once its slot is issued
 * again. The free functions share one table per process, so the tests release what they issue.
 */
#include "platform/handles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

using voka::HandleKind;

TEST(HandleTable, HandlesAreNonZeroPositiveAndTyped) {
  int a = 1, b = 2;
  HANDLE ha = voka::HandleIssue(HandleKind::Window, &a);
  HANDLE hb = voka::HandleIssue(HandleKind::Pen, &b);
  ASSERT_NE(ha, 0u);
  ASSERT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_GT(static_cast<int32_t>(ha), 0);
  EXPECT_GE(ha, 0x01000000u) << "handles never look like small integers";
  EXPECT_EQ(voka::HandleResolve(ha, HandleKind::Window), &a);
  EXPECT_EQ(voka::HandleResolve(ha, HandleKind::Pen), nullptr) << "wrong kind is refused";
  EXPECT_EQ(voka::HandleKindOf(hb), HandleKind::Pen);
  EXPECT_EQ(voka::HandleResolve(0, HandleKind::Window), nullptr);
  // The top byte is zero, below the 0x01000000 minimum checked above, so no issued handle has this
  // value.
  EXPECT_EQ(voka::HandleResolve(0x00123456u, HandleKind::Window), nullptr);
  EXPECT_FALSE(voka::HandleRelease(ha, HandleKind::Pen));
  EXPECT_TRUE(voka::HandleRelease(ha, HandleKind::Window));
  EXPECT_TRUE(voka::HandleRelease(hb, HandleKind::Pen));
}

TEST(HandleTable, StaleHandleIsRefusedAfterSlotReuse) {
  int a = 1, b = 2;
  HANDLE first = voka::HandleIssue(HandleKind::Memory, &a);
  ASSERT_TRUE(voka::HandleRelease(first, HandleKind::Memory));
  EXPECT_FALSE(voka::HandleRelease(first, HandleKind::Memory)) << "double release";
  EXPECT_EQ(voka::HandleResolve(first, HandleKind::Memory), nullptr);
  // Reissue until the freed slot comes back: its number differs.
  std::set<HANDLE> issued;
  HANDLE reuse = 0;
  // Handles stay issued while the loop runs, so each issue takes another slot until the low 24
  // bits, the slot number, match those of first.
  for (int i = 0; i < 100 && reuse == 0; ++i) {
    HANDLE h = voka::HandleIssue(HandleKind::Memory, &b);
    issued.insert(h);
    if ((h & 0xFFFFFF) == (first & 0xFFFFFF)) reuse = h;
  }
  ASSERT_NE(reuse, 0u) << "freed slots are reused";
  EXPECT_NE(reuse, first);
  EXPECT_EQ(voka::HandleResolve(first, HandleKind::Memory), nullptr);
  EXPECT_EQ(voka::HandleResolve(reuse, HandleKind::Memory), &b);
  for (HANDLE h : issued) EXPECT_TRUE(voka::HandleRelease(h, HandleKind::Memory));
}

// A positive handle of at least 0x01000000 has a top byte from 1 to 127, so 300 rounds on one slot
// must wrap around more than once.
TEST(HandleTable, GenerationsCycleWithoutZeroOrNegativeHandles) {
  int a = 0;
  HANDLE previous = 0;
  // With no other free slot, the same slot is reissued each time.
  for (int i = 0; i < 300; ++i) {
    HANDLE h = voka::HandleIssue(HandleKind::Other, &a);
    ASSERT_NE(h, 0u);
    ASSERT_GT(static_cast<int32_t>(h), 0);
    ASSERT_NE(h, previous);
    ASSERT_TRUE(voka::HandleRelease(h, HandleKind::Other));
    previous = h;
  }
}

TEST(HandleTable, TypedTableOwnsItsObjects) {
  voka::HandleTable<std::string> table(HandleKind::UserFirst);
  HANDLE a = table.Add(std::make_unique<std::string>("alpha"));
  HANDLE b = table.Add(std::make_unique<std::string>("beta"));
  ASSERT_NE(table.Get(a), nullptr);
  EXPECT_EQ(*table.Get(a), "alpha");
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(table.Handles(), (std::vector<HANDLE>{a, b})) << "issue order";
  // Remove hands ownership to the caller: the string outlives its entry, and Free then finds
  // nothing.
  std::unique_ptr<std::string> taken = table.Remove(a);
  ASSERT_TRUE(taken);
  EXPECT_EQ(*taken, "alpha");
  EXPECT_EQ(table.Get(a), nullptr);
  EXPECT_FALSE(table.Free(a));
  EXPECT_TRUE(table.Free(b));
  EXPECT_EQ(table.Count(), 0u);
  table.Add(std::make_unique<std::string>("left for the destructor"));
}

TEST(HandleTable, TwoThreadsIssueAndReleaseConcurrently) {
  // Windows or files that other tests of the process left open stay counted.
  const size_t windows = voka::HandleCount(HandleKind::Window);
  const size_t files = voka::HandleCount(HandleKind::File);
  // Each thread stores the address of its own x, so entries mixed up between threads resolve to
  // the wrong pointer. A failed ASSERT leaves only this lambda, not the test.
  auto work = [](HandleKind kind) {
    int x = 0;
    for (int i = 0; i < 2000; ++i) {
      HANDLE h = voka::HandleIssue(kind, &x);
      ASSERT_EQ(voka::HandleResolve(h, kind), &x);
      ASSERT_TRUE(voka::HandleRelease(h, kind));
    }
  };
  std::thread t1(work, HandleKind::Window);
  std::thread t2(work, HandleKind::File);
  t1.join();
  t2.join();
  EXPECT_EQ(voka::HandleCount(HandleKind::Window), windows);
  EXPECT_EQ(voka::HandleCount(HandleKind::File), files);
}
