/*
 * Runs the numbered _l calls, OpenFile and the HANDLE calls against one small scratch file,
 * checking what they return, which error they leave and what happens to the content. Sharing rules
 * are tried between two opens in this process and against a second process that holds the file.
 * The fixture makes the file anew for each test and compares the number of open files at the end,
 * so a test has to close whatever it opens.
 */
#include "platform/files.h"
#include "scratch_home.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FileSharing : public ScratchHome {
 protected:
  // Each byte of the file is the digit of its own offset, so the tests can tell from what they
  // read where the position was.
  void SetUp() override {
    ScratchHome::SetUp();
    path_ = Scratch("shared.dat");
    HFILE file = _lcreat(path_.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(_lwrite(file, "0123456789", 10), 10u);
    ASSERT_EQ(_lclose(file), 0);
    // Counted after the close, so the baseline holds no handle of the fixture's own.
    files_ = VokaOpenFileCount();
  }
  void TearDown() override {
    // This also runs when an ASSERT has ended the test early, so a handle skipped over that way is
    // reported as well.
    EXPECT_EQ(VokaOpenFileCount(), files_) << "a file was left open";
    ScratchHome::TearDown();
  }
  std::string path_;
  size_t files_ = 0;
};

}  // namespace

TEST_F(FileSharing, ConflictingOpensAreRefused) {
  // The second open is tried while the first is still held. Both directions count: the new access
  // must suit the holder's sharing mode, and the holder's access must suit the new sharing mode. A
  // plain writer, for example, forbids nothing itself, yet a reader that denies writing is turned
  // away because of it.
  struct Case {
    const char* what;
    int first;
    int second;
    bool second_opens;
  };
  const Case cases[] = {
      {"compatible readers", OF_READ, OF_READ, true},
      {"exclusive while held", OF_READ, OF_READ | OF_SHARE_EXCLUSIVE, false},
      {"held exclusively", OF_READ | OF_SHARE_EXCLUSIVE, OF_READ, false},
      {"deny-write lets readers in", OF_READ | OF_SHARE_DENY_WRITE, OF_READ, true},
      {"deny-write keeps writers out", OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE, false},
      {"a writer refuses deny-write", OF_WRITE, OF_READ | OF_SHARE_DENY_WRITE, false},
      {"deny-read keeps readers out", OF_WRITE | OF_SHARE_DENY_READ, OF_READ, false},
      {"deny-read lets writers in", OF_WRITE | OF_SHARE_DENY_READ, OF_WRITE, true},
      {"deny-none both ways", OF_READWRITE | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_DENY_NONE,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HFILE first = _lopen(path_.c_str(), c.first);
    ASSERT_NE(first, HFILE_ERROR);
    HFILE second = _lopen(path_.c_str(), c.second);
    if (c.second_opens) {
      EXPECT_NE(second, HFILE_ERROR);
      // Closed before the exclusive open at the end of the loop, which is granted only when nobody
      // else holds the file.
      if (second != HFILE_ERROR) _lclose(second);
    } else {
      EXPECT_EQ(second, HFILE_ERROR);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(_lclose(first), 0);
    // Once the first handle is gone, exclusive use is granted.
    HFILE alone = _lopen(path_.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    EXPECT_NE(alone, HFILE_ERROR);
    _lclose(alone);
  }
}

TEST_F(FileSharing, RefusedCreationLeavesTheContent) {
  HFILE held = _lopen(path_.c_str(), OF_READ | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(held, HFILE_ERROR);
  // This call shares reading and writing, so the refusal comes from the holder alone.
  // CREATE_ALWAYS would empty the file, which means the conflict has to be found before anything
  // is cut.
  HANDLE h = CreateFile(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // OpenFile gives its reason in nErrCode of the structure, so that is checked instead of the last
  // error.
  OFSTRUCT ofs = {};
  EXPECT_EQ(OpenFile(path_.c_str(), &ofs, OF_CREATE), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(DeleteFile(path_.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // Origin 2 is the end of the file, so the position returned is its length.
  EXPECT_EQ(_llseek(held, 0, 2), 10) << "the file was not truncated";
  EXPECT_EQ(_lclose(held), 0);
  EXPECT_TRUE(DeleteFile(path_.c_str()));
}

TEST_F(FileSharing, NumberedCalls) {
  HFILE file = _lopen(path_.c_str(), OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_GT(file, 0);
  // The zeros supply the end of the string after the four bytes read.
  char buffer[16] = {};
  // The last argument is the origin: 0 for the start, 1 for the current position, 2 for the end.
  EXPECT_EQ(_llseek(file, 3, 0), 3);
  EXPECT_EQ(_lread(file, buffer, 4), 4u);
  EXPECT_STREQ(buffer, "3456");
  // Reading four bytes from offset 3 left the position at 7; two back is 5.
  EXPECT_EQ(_llseek(file, -2, 1), 5);
  // Replaces offsets 5 and 6 and leaves the position at 7, where the empty write then cuts the
  // file down to "01234ab".
  EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
  EXPECT_EQ(_llseek(file, 0, 1), 7);
  EXPECT_EQ(_lwrite(file, "", 0), 0u) << "a write of nothing cuts the file here";
  EXPECT_EQ(_llseek(file, 0, 2), 7);
  // Eight before the end of a 7-byte file would be -1, so the seek is refused.
  EXPECT_EQ(_llseek(file, -8, 2), HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 0, 0), 0);
  EXPECT_EQ(_hread(file, buffer, 100), 7);
  EXPECT_EQ(std::string(buffer, 7), "01234ab");
  EXPECT_EQ(_lread(file, buffer, 4), 0u) << "at the end";
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(_lclose(file), HFILE_ERROR) << "closed twice";
  // The read and write calls return UINT, so their failure value is HFILE_ERROR cast to that type.
  EXPECT_EQ(_lread(file, buffer, 4), static_cast<UINT>(HFILE_ERROR));

  // Access is checked: a reader cannot write, a writer cannot read.
  file = _lopen(path_.c_str(), OF_READ);
  EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));
  _lclose(file);
  file = _lopen(path_.c_str(), OF_WRITE);
  EXPECT_EQ(_lread(file, buffer, 1), static_cast<UINT>(HFILE_ERROR));
  _lclose(file);
  EXPECT_EQ(_lopen(Scratch("absent.dat").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileSharing, OpenFileStyles) {
  OFSTRUCT ofs = {};
  // OF_EXIST only asks whether the file is there. The result is not closed, and the count in
  // TearDown shows that no file stays open.
  EXPECT_NE(OpenFile(path_.c_str(), &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ofs.cBytes, sizeof(OFSTRUCT));
  EXPECT_STREQ(ofs.szPathName, path_.c_str());

  EXPECT_EQ(OpenFile(Scratch("absent.dat").c_str(), &ofs, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, ERROR_FILE_NOT_FOUND);

  // OF_PARSE only works out the path and returns 0, whether or not the file exists. The drive
  // letter goes, backslashes turn into slashes and the dot at the end is dropped.
  EXPECT_EQ(OpenFile("c:\\some\\where\\name.", &ofs, OF_PARSE), 0);
  EXPECT_STREQ(ofs.szPathName, "/some/where/name");

  // Created files are writable whatever the access bits say.
  std::string made = Scratch("Made.skc");
  HFILE file = OpenFile(made.c_str(), &ofs, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
  EXPECT_EQ(_lclose(file), 0);
  // With OF_REOPEN the path comes from the structure, so the name may be null; ofs must still hold
  // what the creating call put there.
  file = OpenFile(nullptr, &ofs, OF_REOPEN | OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char buffer[4] = {};
  EXPECT_EQ(_lread(file, buffer, 3), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(_lclose(file), 0);

  // Deleting returns 1 for success, which is not a handle to close.
  EXPECT_EQ(OpenFile(made.c_str(), &ofs, OF_DELETE), 1);
  EXPECT_EQ(GetFileAttributes(made.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(OpenFile(made.c_str(), &ofs, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(ofs.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSharing, HandleCalls) {
  HANDLE h = CreateFile(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // OPEN_ALWAYS succeeds either way; the last error tells that the file was already there, so it
  // has to be read before another call changes it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Starts at a wrong value so that the check for 0 proves the call wrote it.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);
  // Four before the end of ten bytes is offset 6; the read asks for 16 bytes and gets the four
  // that are left.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buffer[16] = {};
  DWORD done = 0;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 4u);
  EXPECT_STREQ(buffer, "6789");
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u) << "end of file is success with nothing read";
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  // Writing at offset 2 moves the position to 4, and SetEndOfFile cuts there, leaving "01XY".
  EXPECT_TRUE(WriteFile(h, "XY", 2, &done, nullptr));
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  // Ten back from position 4 would be negative. The failure value is also a possible position, so
  // the last error is what settles it.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  // Opened without sharing: nobody else gets in, not even a reader.
  EXPECT_EQ(_lopen(path_.c_str(), OF_READ), HFILE_ERROR);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  EXPECT_EQ(CreateFile(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // A missing parent folder is a path error, unlike a missing file in a folder that exists.
  EXPECT_EQ(CreateFile(Scratch("no/dir.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(CreateFile(Scratch().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE) << "a directory is not a file";

  // An HFILE is a handle too.
  HFILE file = _lopen(path_.c_str(), OF_READ);
  // The four bytes are those left by SetEndOfFile above.
  EXPECT_EQ(GetFileSize(static_cast<HANDLE>(file), nullptr), 4u);
  EXPECT_TRUE(CloseHandle(static_cast<HANDLE>(file)));
}

TEST_F(FileSharing, CopyMoveAndDelete) {
  const std::string copy = Scratch("Copy.dat");
  // The last argument forbids replacing: TRUE fails once the copy exists, FALSE overwrites it.
  EXPECT_TRUE(CopyFile(path_.c_str(), copy.c_str(), TRUE));
  EXPECT_FALSE(CopyFile(path_.c_str(), copy.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFile(path_.c_str(), copy.c_str(), FALSE));
  // Onto itself under another case: refused, and the file keeps its bytes.
  EXPECT_FALSE(CopyFile(path_.c_str(), Scratch("SHARED.DAT").c_str(), FALSE));
  HFILE file = _lopen(path_.c_str(), OF_READ);
  EXPECT_EQ(_llseek(file, 0, 2), 10);
  _lclose(file);

  // MoveFile does not replace a file that exists, and the refused source stays in place for the
  // next move.
  EXPECT_FALSE(MoveFile(copy.c_str(), path_.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFile(copy.c_str(), Scratch("moved.dat").c_str()));
  EXPECT_TRUE(MoveFile(Scratch("MOVED.DAT").c_str(), Scratch("Moved.Dat").c_str()))
      << "a change of case only";
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(Scratch("moved.dat").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  // Lookup ignores case, but the folder keeps the spelling of the last rename.
  EXPECT_STREQ(data.cFileName, "Moved.Dat");
  FindClose(find);

  EXPECT_TRUE(CreateDirectory(Scratch("Folder").c_str(), nullptr));
  // Folder names clash whatever their case.
  EXPECT_FALSE(CreateDirectory(Scratch("FOLDER").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // DeleteFile refuses a folder; RemoveDirectory takes it, and fails the second time because it is
  // gone.
  EXPECT_FALSE(DeleteFile(Scratch("folder").c_str()));
  EXPECT_TRUE(RemoveDirectory(Scratch("folder").c_str()));
  EXPECT_FALSE(RemoveDirectory(Scratch("folder").c_str()));

  EXPECT_TRUE(SetFileAttributes(path_.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(path_.c_str()), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFile(path_.c_str())) << "read-only files are kept";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Setting NORMAL clears the read-only mark.
  EXPECT_TRUE(SetFileAttributes(path_.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(path_.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFile(Scratch("moved.dat").c_str()));
  EXPECT_FALSE(DeleteFile(Scratch("moved.dat").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileSharing, AnotherProcessHoldingTheFileIsSeen) {
  // The child writes to ready once it has tried its open, and the parent writes to done when it
  // has finished checking, so the two processes meet without any sleeping.
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HFILE held = _lopen(path_.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    // A failed open is reported too, so the parent stops at its check of the signal instead of
    // testing against a file nobody holds.
    char signal = held == HFILE_ERROR ? 'n' : 'y';
    if (write(ready[1], &signal, 1) != 1) _exit(1);
    // Blocks here with the file still open until the parent has made its checks.
    if (read(done[0], &signal, 1) != 1) _exit(1);
    // _exit ends the child without returning into the test framework it inherited from the fork.
    // The file is not closed explicitly, so the hold has to end with the process.
    _exit(0);
  }
  char signal = 0;
  // Waiting for the byte makes certain that the child's open came before the opens below.
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  ASSERT_EQ(signal, 'y');
  EXPECT_EQ(_lopen(path_.c_str(), OF_WRITE), HFILE_ERROR) << "the other process refuses writers";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(_lopen(path_.c_str(), OF_READ | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
  HFILE reader = _lopen(path_.c_str(), OF_READ);
  EXPECT_NE(reader, HFILE_ERROR) << "readers are let in";
  _lclose(reader);
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  // Without waiting for the child to end, the exclusive open below could run while the file is
  // still held.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HFILE alone = _lopen(path_.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(alone, HFILE_ERROR) << "free again once the other process is gone";
  _lclose(alone);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(FileSharing, OpenFileSearchesTheSystemFolders) {
  const std::string name = "searched.dat";
  // At first the file lies only in the Windows folder, while the current directory is the scratch
  // folder, so a bare name can be found only by the search.
  HFILE file = _lcreat((VokaWindowsDir() + "/" + name).c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  _lwrite(file, "win", 3);
  _lclose(file);
  ASSERT_TRUE(SetCurrentDirectory(Scratch().c_str()));
  OFSTRUCT ofs = {};
  file = OpenFile("SEARCHED.DAT", &ofs, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  // Asked for in capitals, the file is reported under the name it has on disk.
  EXPECT_EQ(std::string(ofs.szPathName), VokaWindowsDir() + "/" + name);
  _lclose(file);

  // One in the current directory comes first.
  file = _lcreat(Scratch(name).c_str(), 0);
  _lclose(file);
  // Both folders now have the name, so the path returned shows which was searched first.
  file = OpenFile(name.c_str(), &ofs, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(std::string(ofs.szPathName), Scratch(name));
  _lclose(file);
}
