// Box parts: the part bits, the order of the hit test and what is not a
// box.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/properties/box_parts.h"

#include <gtest/gtest.h>

namespace {

class BoxPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.kind = kObjBox;
    InitNewBox(&box_);
    box_.coords = RECT{100, 100, 1100, 600};
  }
  void TearDown() override { FreeBoxData(&box_); }
  FormObject box_{};
};

TEST_F(BoxPartsTest, TogglingKeepsTheOtherPartsAndTheSelectedBit) {
  ToggleBoxPart(&box_, kBoxPartFrame);
  EXPECT_EQ(box_.flags & kBoxPartBits, kObjFrameSelected);
  EXPECT_TRUE(IsSelectedBox(&box_));
  ToggleBoxPart(&box_, kBoxPartLabel);
  EXPECT_EQ(box_.flags & kBoxPartBits, kObjFrameSelected | kObjLabelSelected);
  ToggleBoxPart(&box_, kBoxPartFrame);
  ToggleBoxPart(&box_, kBoxPartLabel);
  EXPECT_EQ(box_.flags & kBoxPartBits, 0u);
  EXPECT_FALSE(IsSelectedBox(&box_));
  ToggleBoxPart(&box_, 0);  // 0 is the frame too
  EXPECT_EQ(box_.flags & kBoxPartBits, kObjFrameSelected);
  ToggleBoxPart(&box_, 77);  // any other code: all three
  EXPECT_EQ(box_.flags & kBoxPartBits, kObjLabelSelected | kObjDataSelected);
}

TEST_F(BoxPartsTest, SelectAllAndDeselect) {
  SelectAllBoxParts(&box_);
  EXPECT_EQ(box_.flags & 0xE0001u, 0xE0001u);
  DeselectBoxParts(&box_);
  EXPECT_EQ(box_.flags & 0xE0001u, 0u);
}

TEST_F(BoxPartsTest, AnEmptyLabelFallsThroughToTheFrame) {
  // No label text and no bound field: only the frame is there to hit.
  DeleteBoxLabel(&box_);
  RECT label{};
  GetBoxLabelRect(&box_, &label);
  EXPECT_EQ(label.right - label.left, 0);
  EXPECT_EQ(HitTestBoxPart(&box_, POINT{500, 300}), kBoxPartFrame);
  EXPECT_EQ(HitTestBoxPart(&box_, POINT{50, 50}), kBoxPartNone);
}

TEST_F(BoxPartsTest, OtherObjectsAreIgnored) {
  FormObject line{};
  line.kind = kObjLine;
  line.coords = RECT{0, 0, 1000, 1000};
  EXPECT_EQ(HitTestBoxPart(&line, POINT{500, 500}), kBoxPartNone);
  ToggleBoxPart(&line, kBoxPartFrame);
  SelectAllBoxParts(&line);
  EXPECT_EQ(line.flags, 0u);
  EXPECT_FALSE(IsSelectedBox(&line));
}

}  // namespace
