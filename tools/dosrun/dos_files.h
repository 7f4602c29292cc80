#pragma once
// The emulator's drive C: held in memory, with the DOS handle table over it.
// Names are DOS paths ("C:\SUB\A.TXT", "a.txt", "..\B"); they are upper-cased
// and resolved against the current directory to a key like "SUB\A.TXT".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dosrun {

// Where a handle's bytes go or come from.
enum class StreamKind { File, Stdin, Stdout, Console, Null };

struct OpenFile {
  StreamKind kind = StreamKind::Null;
  std::string key;        // File: the file's key
  uint32_t position = 0;  // File and Stdin
  bool canRead = true;
  bool canWrite = true;
};

class DosFiles {
 public:
  static constexpr int kHandles = 20;

  DosFiles(std::map<std::string, std::string> files, std::string stdinData);

  // DOS error codes: 2 file not found, 3 path not found, 4 no handles,
  // 5 access denied, 6 invalid handle, 0x11 not same device, 0x12 no more
  // files, 0x50 file exists.
  std::optional<std::string> resolve(const std::string& dosName) const;  // nullopt: bad path (3)
  int open(const std::string& dosName, int accessMode, int* handle);
  int create(const std::string& dosName, bool mustBeNew, int* handle);
  int close(int handle);
  int read(int handle, uint8_t* data, uint32_t n, uint32_t* got);
  int write(int handle, const uint8_t* data, uint32_t n, uint32_t* put);
  int seek(int handle, int whence, int32_t offset, uint32_t* position);
  int duplicate(int handle, int* copy);
  int forceDuplicate(int handle, int target);
  int remove(const std::string& dosName);
  int rename(const std::string& from, const std::string& to);
  int attributes(const std::string& dosName, uint16_t* attr);
  int makeDirectory(const std::string& dosName);
  int removeDirectory(const std::string& dosName);
  int changeDirectory(const std::string& dosName);
  const std::string& currentDirectory() const { return cwd_; }  // "" or "SUB\X"
  // IOCTL get device information, or -1 for a bad handle.
  int deviceInfo(int handle) const;
  bool inputReady(int handle) const;
  // Names in the directory part of pattern that match its wildcard part,
  // sorted; directories come with a trailing '\'.
  std::vector<std::string> find(const std::string& dosPattern, bool withDirectories) const;
  uint32_t fileSize(const std::string& key) const;
  bool isDirectoryKey(const std::string& key) const { return dirs_.count(key) != 0; }

  // Bytes the files of drive C: may hold together (0: no limit); a write
  // past it writes what fits, as DOS does on a full disk.
  void setCapacity(uint64_t bytes) { capacity_ = bytes; }

  const std::string& stdoutText() const { return out_; }
  const std::string& consoleText() const { return console_; }
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  int freeHandle() const;
  OpenFile* handleFile(int handle) const;
  bool parentExists(const std::string& key) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> dirs_;
  std::string stdin_;
  std::string out_;
  std::string console_;
  std::string cwd_;
  std::vector<std::shared_ptr<OpenFile>> handles_;
  uint64_t capacity_ = 0;
};

}  // namespace dosrun
