#pragma once
// Files over POSIX descriptors. Every name given here may use DOS separators;
// it is converted with toHostPath before it reaches the system.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class OpenMode {
  Read,          // existing file, read only
  ReadWrite,     // existing file, read and write
  Create,        // create or truncate, write only
  CreateRW,      // create or truncate, read and write
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens name; a directory never opens (it is "cannot open", not an empty
  // file). Returns an unopened File on failure; lastError() tells why.
  static File open(std::string_view name, OpenMode mode);

  // Creates a new file with a unique name "<dir>/<prefix>XXXXXX" (O_EXCL), for
  // temporary files that parallel runs in one directory must not share.
  // dir empty means the current directory.
  static File createUnique(std::string_view dir, std::string_view prefix, std::string* createdName);

  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }

  // Both return the number of bytes moved, or -1 on error. They retry short
  // transfers until the whole request is done or the end of file is reached.
  long long read(void* data, size_t n);
  long long write(const void* data, size_t n);
  bool writeAll(const void* data, size_t n) { return write(data, n) == static_cast<long long>(n); }

  // Seek to an absolute position; returns false on error.
  bool seek(int64_t position);
  int64_t tell() const;
  int64_t size() const;
  bool truncate(int64_t length);

  // Closes the descriptor; false when the close reported an error (a failed
  // write-back, for instance).
  bool close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// errno of the last failing call of this layer, as text.
std::string lastErrorText();

bool removeFile(std::string_view name);
bool renameFile(std::string_view from, std::string_view to);
bool fileExists(std::string_view name);       // exists and is not a directory
bool isDirectory(std::string_view name);

// Device and inode of a file; used to tell whether two names are one file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(std::string_view name);
bool sameFile(std::string_view a, std::string_view b);

// Whole-file read; nullopt when the file cannot be opened or read.
std::optional<std::string> readWholeFile(std::string_view name);

std::string currentDirectory();

}  // namespace platform
