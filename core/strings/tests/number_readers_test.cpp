/*
 * Feeds in-memory streams to the number readers and checks the returned flag, the stored value and
 * the characters left unread. A failed read must leave the variable as it was, although it may
 * have consumed part of the input. Reads on one stream continue where the previous one stopped, so
 * the order of the calls in a test matters.
 */
#include "core/strings/number_readers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A stream over text, and what is left in it after reading.
class TextStream {
 public:
  explicit TextStream(const std::string& text) : text_(text) {
    // The stream works directly on the storage of text_, so the string must stay unchanged and
    // outlive the stream; the destructor body closes the file before the members go.
    file_ = fmemopen(text_.data(), text_.size(), "r");
  }
  ~TextStream() {
    if (file_ != nullptr) std::fclose(file_);
  }
  FILE* file() const { return file_; }
  // Reading the rest uses it up, so call this after the reader under test; a second call finds
  // nothing.
  std::string Rest() const {
    std::string rest;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) rest += static_cast<char>(c);
    return rest;
  }

 private:
  std::string text_;
  FILE* file_;
};

TEST(CoreNumberReaders, Reals) {
  struct Case {
    const char* text;
    int ok;
    double value;
    const char* rest;
  };
  // D and d mark an exponent just as E does, but only after a decimal point: "3.e2" gives 300,
  // while "1E5" gives 1 and leaves "E5". "1.5E+x" fails after the sign has been consumed, so only
  // "x" remains.
  const Case cases[] = {
      {"1.5D3", 1, 1500.0, ""},
      {"  -2.25d-2 x", 1, -0.0225, " x"},
      {"1E5", 1, 1.0, "E5"},
      {"3.e2", 1, 300.0, ""},
      {".5", 1, 0.5, ""},
      {"7,", 1, 7.0, ","},
      {"1.5E+x", 0, -9.0, "x"},
      {"abc", 0, -9.0, "abc"},
      {"", 0, -9.0, ""},
  };
  for (const Case& c : cases) {
    TextStream in(c.text);
    // No case yields -9, so finding it afterwards shows that a failed read stored nothing.
    double value = -9.0;
    EXPECT_EQ(QELReadReal(in.file(), &value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(in.Rest(), c.rest) << c.text;
  }
}

TEST(CoreNumberReaders, Integers) {
  TextStream in(" 12 -7\n+3x 70000 q");
  int32_t value = 0;
  int16_t small = 0;
  ASSERT_EQ(QELReadInt(in.file(), &value), 1);
  EXPECT_EQ(value, 12);
  ASSERT_EQ(QELReadInt(in.file(), &value), 1);
  EXPECT_EQ(value, -7);
  ASSERT_EQ(QELReadShort(in.file(), &small), 1);
  EXPECT_EQ(small, 3);
  EXPECT_EQ(QELReadInt(in.file(), &value), 0) << "x is no number";
  EXPECT_EQ(value, -7);
  // The failed read left 'x' in the stream; taking it out here lets the next read reach 70000.
  EXPECT_EQ(std::fgetc(in.file()), 'x');
  ASSERT_EQ(QELReadShort(in.file(), &small), 1);
  // 70000 does not fit 16 bits, and the low 16 bits are kept: 4464.
  EXPECT_EQ(small, static_cast<int16_t>(70000 - 65536));
  EXPECT_EQ(QELReadInt(nullptr, &value), 0);
}

// At most 99 characters make a number: the rest stays in the file.
TEST(CoreNumberReaders, ANumberIsAtMost99Characters) {
  const std::string zeros(99, '0');
  TextStream ints(zeros + "12");
  int32_t value = -1;
  ASSERT_EQ(QELReadInt(ints.file(), &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ints.Rest(), "12");
  // "0." and 97 zeros make exactly 99 characters, so the digits 12 fall outside the number.
  TextStream reals("0." + std::string(97, '0') + "12");
  double real = -1.0;
  ASSERT_EQ(QELReadReal(reals.file(), &real), 1);
  EXPECT_DOUBLE_EQ(real, 0.0);
  EXPECT_EQ(reals.Rest(), "12");
  TextStream hex(zeros + "1F");
  ASSERT_EQ(QELReadHex(hex.file(), &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(hex.Rest(), "1F");
}

TEST(CoreNumberReaders, Hexadecimal) {
  struct Case {
    const char* text;
    int ok;
    int32_t value;
  };
  // The 0x prefix is accepted only without a sign: "-1F" gives -31, but "-0x1F" fails and leaves
  // 99. "FFFFFFFF" fills all 32 bits and comes back as -1.
  const Case cases[] = {
      {"0x1F", 1, 31}, {"-1F", 1, -31}, {"-0x1F", 0, 99}, {"1f ", 1, 31},
      {"0", 1, 0},     {"0g", 1, 0},    {"FFFFFFFF", 1, -1}, {"g", 0, 99},
  };
  for (const Case& c : cases) {
    TextStream in(c.text);
    int32_t value = 99;
    EXPECT_EQ(QELReadHex(in.file(), &value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
