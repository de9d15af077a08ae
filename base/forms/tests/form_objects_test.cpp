#include "base/forms/form_record.h"

#include <gtest/gtest.h>

TEST(FormObjects, NewFormHasNoObjects) {
  QELGlobalHandle form = NewEmptyForm(0);
  ASSERT_NE(form, 0u);
  EXPECT_EQ(IsFormEmpty(form), 1);
  FreeForm(form);
}
