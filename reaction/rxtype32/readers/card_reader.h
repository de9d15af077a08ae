// Reactions stored as 80-column card images: a header card for the reaction
// record, value ranges, and name/value items that run on over continuation
// cards. The routines have no driver in the library.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>
#include <cstdio>

namespace rxtype {

constexpr int kCardItems = 24;

struct RxCardRecord {
  char identifier[9];
  char lines[5][80];
  char itemName[kCardItems + 1][41];   // item k (1..24) in slot k - 1
  char itemValue[kCardItems + 1][21];
  char lines2[2][80];
  char text9a[9];
  char text9b[9];
  char text3[3];
  char lines3[2][80];
  char text20[20];
  char text16[16];
  char lines4[2][80];
  char text3b[3];
  char text20b[20];
  char line80[80];
  int16_t counter1;
  int16_t counter2;
  int32_t values[3];
  char text80[80];
  char text7[7];
  char text80b[80];
  char text80c[80];
  char extra76[76];  // the further text that belongs with the record
};

RxCardRecord& cardRecord();
int32_t clearCardRecord();
// Next character of the card, reading a continuation card (columns 1-4
// blank) when the card is used up; -1 when there is none.
int nextCardChar(FILE* f, char* card, int& position);
int32_t readCardItems(int16_t& item, const char* card, int continuation);
// Fills the current reaction record from a header card.
int32_t readCardHeader(const char* card);
int32_t readCardRange(const char* card);
int16_t cardElement(int32_t code);
int cardChar(int32_t code);
int32_t cardIdle();

}  // namespace rxtype
