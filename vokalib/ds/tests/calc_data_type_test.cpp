/*
 * Checks a table of source types and calculation codes against CalcGetDataType, which answers the
 * data type of the result, or 0 when the calculation does not suit the source.
 */
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_types.h"

#include <gtest/gtest.h>

namespace {

struct CalcCase {
  int32_t source;
  int32_t calc;
  int32_t result;
};

TEST(CalcGetDataType, ResultTypeOrZeroWhenTheCalculationDoesNotSuitTheSource) {
  // In these rows codes 1, 2 and 4 keep a suitable source's type, 3 and 6 turn an integer into a
  // real, and 5 gives an integer even for text or structures.
  const CalcCase cases[] = {
      {kDSInteger, 1, kDSInteger},     {kDSReal, 2, kDSReal},
      {kDSDate, 1, kDSDate},           {kDSFixedText, 2, 0},
      {kDSInteger, 3, kDSReal},        {kDSDate, 3, 0},
      {kDSInteger, 4, kDSInteger},     {kDSReal, 4, kDSReal},
      {kDSDate, 4, 0},                 {kDSStructure, 4, 0},
      {kDSStructure, 5, kDSInteger},   {kDSVariableText, 5, kDSInteger},
      {kDSParent, 5, 0},               {kDSCalculated, 5, 0},
      {kDSInteger, 6, kDSReal},        {kDSSketch, 6, 0},
      // Unknown codes and the "deleted" calculation type 0.
      {kDSInteger, 0, 0},              {kDSInteger, 7, 0},
      {kDSInteger, -1, 0},             {0, 5, 0},
      {99, 1, 0},
  };
  for (const CalcCase& c : cases) {
    EXPECT_EQ(c.result, CalcGetDataType(c.source, c.calc))
        << "source " << c.source << " calculation " << c.calc;
  }
}

}  // namespace
