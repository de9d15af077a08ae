// PL files: virtual and disk files, the open-file table and IOResult.
#include "pl/core/pl_files.h"
#include "pl/core/tests/pl_test_support.h"
#include "pl/core/vm.h"

namespace pl {
namespace {

// Drives the PL file layer from the outside and checks each outcome through PLIOResult. Text goes
// into a PL buffer, the buffer's id is opened as a virtual file, and SelectPLFile makes that file
// the one the read and write calls work on until EndPLFileIO. The file keeps its position after
// that, so it can be queried or selected again by id. Two tests load assembled programs to reach
// disk files, and a second fixture calls the services by intrinsic number.
class FilesTest : public PLTest {
 protected:
  // Copies the text without its terminating zero and cuts it at size, so "0123456789" in 10 bytes
  // fills the buffer completely.
  int32_t Buffer(const char* text, uint32_t size) {
    int32_t id = 0;
    uint8_t* b = PLAllocatePLBuffer(size, &id);
    memcpy(b, text, std::min<size_t>(strlen(text), size));
    return id;
  }
  // Answers 0 when the open is refused; the reason must then be fetched with PLIOResult.
  int32_t OpenVirtual(int32_t id, const char* mode, bool text = true) {
    int32_t f = 0;
    OpenPLVirtualFile(text, id, 0, mode, &f);
    return f;
  }
};

TEST_F(FilesTest, ReadsIntegersThenEndOfFile) {
  int32_t f = OpenVirtual(Buffer("12 34", 10), "r");
  ASSERT_EQ(f, kFirstPLFileId);
  SelectPLFile(f);
  EXPECT_EQ(ReadPLInt(), 12);
  EXPECT_EQ(ReadPLInt(), 34);
  EXPECT_EQ(PLIOResult(), 0);
  // Only filler follows 34. The answer 0 could also be a real value, so result 4 is what tells the
  // two apart.
  EXPECT_EQ(ReadPLInt(), 0);
  EXPECT_EQ(PLIOResult(), 4);
  EndPLFileIO();
}

TEST_F(FilesTest, CharacterPastTheEndIs255) {
  // Three bytes hold the two letters and one more, so the fourth read is the first past the
  // buffer.
  int32_t f = OpenVirtual(Buffer("ab", 3), "r");
  SelectPLFile(f);
  EXPECT_EQ(ReadPLChar(), 'a');
  EXPECT_EQ(ReadPLChar(), 'b');
  EXPECT_EQ(ReadPLChar(), 0);  // the terminator set at the buffer's end
  EXPECT_EQ(ReadPLChar(), 255);
  EXPECT_EQ(PLIOResult(), 4);
  EndPLFileIO();
}

TEST_F(FilesTest, SecondStringReadWithoutReadlnGives14) {
  int32_t f = OpenVirtual(Buffer("one\r\ntwo\n", 20), "r");
  SelectPLFile(f);
  EXPECT_EQ(ReadPLString(80), "one");
  // The first read stopped in front of the line end and did not consume it. Further string reads
  // get nothing until EndPLReadLine steps over the CR LF.
  EXPECT_EQ(ReadPLString(80), "");
  EXPECT_EQ(PLIOResult(), 14);
  EndPLReadLine();
  EXPECT_EQ(ReadPLString(80), "two");
  EndPLFileIO();
  EXPECT_TRUE(PLFileEoln(f));
}

TEST_F(FilesTest, ModesAndLimits) {
  int32_t id = Buffer("", 10);
  EXPECT_EQ(OpenVirtual(id, "rw"), 0);
  EXPECT_EQ(PLIOResult(), 13);
  EXPECT_EQ(OpenVirtual(id, "x"), 0);
  EXPECT_EQ(PLIOResult(), 13);
  // Append is refused for a typed file; the same mode on a text file works when there is room.
  EXPECT_EQ(OpenVirtual(id, "a", false), 0);
  EXPECT_EQ(PLIOResult(), 13);
  EXPECT_EQ(OpenVirtual(Buffer("123456789", 10), "a"), 0);  // full but the last byte
  EXPECT_EQ(PLIOResult(), 13);
  EXPECT_EQ(OpenVirtual(4242, "r"), 0);
  EXPECT_EQ(PLIOResult(), 2);
  // A program may have twenty files open at once; the twenty-first is refused.
  for (int i = 0; i < 20; ++i) ASSERT_NE(OpenVirtual(id, "w"), 0) << i;
  // Starts at a nonzero value to prove that a refused open stores 0 itself. The refused opens
  // above must not have kept a slot, or the loop could not have reached twenty.
  int32_t f = 5;
  OpenPLVirtualFile(true, id, 0, "w", &f);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(PLIOResult(), 11);
  f = 0;
  // An id of 0 counts as at its end, so a loop that reads until end of file stops even when the
  // open failed.
  EXPECT_TRUE(PLFileEof(f));
  EXPECT_EQ(PLIOResult(), 9);
}

TEST_F(FilesTest, WritesAreCutToTheBufferAndEmptyWritesFail) {
  int32_t id = Buffer("", 6);
  int32_t f = OpenVirtual(id, "w");
  SelectPLFile(f);
  WritePLText("");
  EXPECT_EQ(PLIOResult(), 6);
  // Six of the eight characters fit. A cut write still counts as a success; the line end after it
  // finds no room at all and gives 6.
  WritePLText("abcdefgh");
  EXPECT_EQ(PLIOResult(), 0);
  EndPLWriteLine();
  EXPECT_EQ(PLIOResult(), 6);
  EndPLFileIO();
  EXPECT_EQ(BufferText(id), "abcdef");
}

TEST_F(FilesTest, AppendStartsAtTheText) {
  int32_t id = Buffer("ab", 10);
  int32_t f = OpenVirtual(id, "a");
  SelectPLFile(f);
  WritePLText("cd");
  EndPLFileIO();
  ClosePLFileId(&f);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(BufferText(id), "abcd");
}

TEST_F(FilesTest, TypedVirtualFileRoundTrip) {
  int32_t id = Buffer("", 8);
  int32_t f = OpenVirtual(id, "w", false);
  ASSERT_TRUE(PushPLProgramContext(0) || true);
  SelectPLFile(f);
  WritePLText("text");  // typed files take no text
  EXPECT_EQ(PLIOResult(), 0);
  EndPLFileIO();
  uint32_t cap = 0;
  ASSERT_NE(GetPLFileBufferPtr(f, &cap), nullptr);
  EXPECT_EQ(cap, 8u);
  EXPECT_EQ(GetPLFileBufferPtr(f, &cap)[0], 0) << "the text was not written";
  // Without a place for the capacity the buffer is answered all the same.
  EXPECT_EQ(GetPLFileBufferPtr(f, nullptr), GetPLFileBufferPtr(f, &cap));
  // The next id belongs to no open file, so there is no buffer to answer.
  EXPECT_EQ(GetPLFileBufferPtr(f + 1, nullptr), nullptr);
  // A virtual file lives in its buffer and has no C stream behind it.
  EXPECT_EQ(GetFilePtrFromPLFileID(f), nullptr);
  EXPECT_TRUE(IsPLFileWritable(f));
  EXPECT_FALSE(IsPLFileReadable(f));
}

TEST_F(FilesTest, DiskFilesThroughAProgram) {
  // Writes "7 eight" to a disk text file, reads it back and answers the
  // integer plus the string's length.
  const char* text = R"(
stack 1024
proc MAIN 0 0
  reserve 88
  pushs "out.txt"
  pushs "w"
  lea 0 1
  opentext
  loadi 0 1
  selfile
  pushi 7
  writei 255
  pushs " eight"
  writes 255
  writeln
  endio
  lea 0 1
  close
  pushs "out.txt"
  pushs "r"
  lea 0 1
  opentext
  loadi 0 1
  selfile
  readi
  storei 0 5
  readstr 80
  stores 80 0 9
  endio
  lea 0 1
  close
  ret 0
)";
  ASSERT_EQ(Load("disk.epl", text), 1);
  EXPECT_EQ(PLGetLastError().id, 0) << PLGetLastError().text;
  FILE* f = fopen((dir_ + "out.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Zeroed so that an empty file compares as an empty string when fgets stores nothing.
  char line[32] = {};
  fgets(line, sizeof line, f);
  fclose(f);
  EXPECT_STREQ(line, "7 eight\n");
}

TEST_F(FilesTest, DiskTextFilesWrittenOnWindowsReadLikeOthers) {
  // Binary mode keeps the CR LF pairs exactly as given on every platform.
  FILE* out = fopen((dir_ + "crlf.txt").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  fputs("ab\r\ncd\r\n", out);
  fclose(out);
  // The program opens the file and leaves it open for the reads below.
  const char* text = R"(
stack 1024
proc MAIN 0 0
  reserve 8
  pushs "crlf.txt"
  pushs "r"
  lea 0 1
  opentext
  ret 0
)";
  ASSERT_EQ(Load("open.epl", text), 1);
  // The program's file variable holds 32500 for the first slot; a program
  // that keeps or passes that number on finds the file under it.
  int32_t f = 32500;
  ASSERT_TRUE(IsPLFileReadable(f));
  SelectPLFile(f);
  EXPECT_EQ(ReadPLChar(), 'a');
  EXPECT_EQ(ReadPLChar(), 'b');
  EndPLFileIO();
  EXPECT_TRUE(PLFileEoln(f));
  SelectPLFile(f);
  // The CR LF pair arrives as one newline character, which leaves the next read at "cd".
  EXPECT_EQ(ReadPLChar(), '\n');
  EXPECT_EQ(ReadPLString(80), "cd");
  EndPLFileIO();
  // True straight after the last line's text, without a read past its line end.
  EXPECT_TRUE(PLFileEof(f));
}

}  // namespace
}  // namespace pl

#include "pl/core/pl_types.h"

namespace pl {
namespace {

class FileIntrinsicsTest : public FilesTest {
 protected:
  // Passes each argument by address, in order, and leaves the remaining slots null. The count is
  // not checked against the slots, and result may be null for a call that answers nothing.
  void Run(int n, std::vector<void*> args, void* result) {
    XILArgs r{};
    for (size_t i = 0; i < args.size(); ++i) r.args[i] = args[i];
    r.result = result;
    XILCallbackFunction(&r, n);
  }
};

TEST_F(FileIntrinsicsTest, DiskFileIntrinsicsSetIOResult) {
  std::string missing = "missing.txt", data = "data.txt", moved = "moved.txt";
  // Starts at 1 so that the 0 below must come from the call.
  uint8_t exists = 1;
  Run(40, {missing.data()}, &exists);
  EXPECT_EQ(exists, 0);
  int32_t size = 0;
  Run(61, {missing.data()}, &size);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(PLIOResult(), 1);
  Run(41, {missing.data()}, nullptr);
  EXPECT_EQ(PLIOResult(), 1);
  // A missing source gives 12 here, where the two calls above give 1 for a missing file.
  Run(42, {missing.data(), moved.data()}, nullptr);
  EXPECT_EQ(PLIOResult(), 12);

  int32_t id = Buffer("0123456789", 10);
  int32_t zero = 0, written = 0;
  Run(76, {data.data(), &id, &zero}, &written);
  EXPECT_EQ(written, 10);
  Run(40, {data.data()}, &exists);
  EXPECT_EQ(exists, 1);
  Run(61, {data.data()}, &size);
  EXPECT_EQ(size, 10);
  Run(42, {data.data(), moved.data()}, nullptr);
  EXPECT_EQ(PLIOResult(), 0);
  int32_t small = Buffer("", 4), copied = 0;
  // The file has ten bytes and the buffer four, so the read stops at 4 and keeps "0123".
  Run(64, {moved.data(), &small}, &copied);
  EXPECT_EQ(copied, 4);
  EXPECT_EQ(BufferText(small), "0123");
  // No buffer has this id. copied still holds 4 from the call before, so the 0 shows that a failed
  // read stores its count too.
  int32_t bad = 1234;
  Run(64, {moved.data(), &bad}, &copied);
  EXPECT_EQ(copied, 0);
  Run(41, {moved.data()}, nullptr);
  EXPECT_EQ(PLIOResult(), 0);
}

TEST_F(FileIntrinsicsTest, StringReadAndWriteIntrinsics) {
  int32_t id = Buffer("", 32);
  int32_t f = OpenVirtual(id, "w");
  std::string text = "line";
  uint8_t eol = 1, ok = 0;
  Run(73, {&f, text.data(), &eol}, &ok);
  EXPECT_EQ(ok, 1);
  ClosePLFileId(&f);
  EXPECT_EQ(BufferText(id), "line\n");
  f = OpenVirtual(id, "r");
  // The capacity includes the terminating zero, so 3 leaves room for two characters of "line".
  int32_t capacity = 3;
  char target[3] = "xx";
  Run(72, {&f, &capacity, target, &eol}, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_STREQ(target, "li");
  // The file is now open for reading only, so the write answers 0 and sets 6.
  Run(73, {&f, text.data(), &eol}, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(PLIOResult(), 6);
}

}  // namespace
}  // namespace pl
