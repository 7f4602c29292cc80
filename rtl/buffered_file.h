#pragma once
// BufferedFile: a file read or written through a cache of four pages.
//
// Every file the assembler and the linker read or write goes through this
// class. The buffer memory given at creation is split into four pages; the
// pages are kept in most-recently-used order and the least recently used one
// is written back (when the file is writable) and reused when an access
// leaves the pages held.
//
// Modes:
//   Read       the file is opened at once; create() gives nullptr when that
//              fails (the caller reports the name).
//   Write      nothing is created until the first page has to be written
//              back or the file is closed with data in it; a write file that
//              is never written to never appears on disk. The data goes to a
//              temporary beside the target that close() renames over it
//              (platform::OutputFile: devices and pipes are written in
//              place, links followed, read-only files refused).
//   Temporary  read and write, created with a unique name (mkostemp) in the
//              given directory on first need, so that parallel runs never
//              share one; deleted when closed. Every temporary file still on
//              disk is also deleted at process exit (any exit path that runs
//              atexit handlers, including the abort handler's exit).
//
// End of data: readByte() and peekByte() yield 0xFF at or beyond the end of
// the data, without advancing; get() and peek() yield -1 there, so callers
// that must tell a data byte 0xFF from the end (source text, INCLUDEBIN) can.
//
// Failures (create, write-back, seek, read) go to rtl::raiseAbort with the
// file name.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/output_file.h"

namespace rtl {

enum class FileMode : int { Read = 1, Write = 2, Temporary = 8 };

class BufferedFile {
 public:
  static constexpr int kPages = 4;

  // Read and Write modes. bufferSize is the memory for all four pages.
  static std::unique_ptr<BufferedFile> create(std::string_view name, FileMode mode, size_t bufferSize);
  // A temporary file "<dir>/<prefix>XXXXXX" (dir empty: current directory).
  static std::unique_ptr<BufferedFile> createTemporary(std::string_view dir, std::string_view prefix,
                                                       size_t bufferSize);

  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // The name given at creation; for a temporary file the name it got on disk
  // once created (before that, the prefix).
  const std::string& name() const { return name_; }
  FileMode mode() const { return mode_; }
  size_t pageSize() const { return pageSize_; }

  // Next byte, or -1 at the end of the data (position unchanged).
  int get() {
    Page& p = *mru_[0];
    if (inPage_ < p.valid) return p.data[inPage_++];
    return getSlow();
  }
  int peek() {
    Page& p = *mru_[0];
    if (inPage_ < p.valid) return p.data[inPage_];
    return peekSlow();
  }
  // As get()/peek(), with the value 0xFF at the end of the data.
  uint8_t readByte() {
    int c = get();
    return c < 0 ? 0xFF : static_cast<uint8_t>(c);
  }
  uint8_t peekByte() {
    int c = peek();
    return c < 0 ? 0xFF : static_cast<uint8_t>(c);
  }
  bool atEnd() { return peek() < 0; }

  // Reads one text line into out (replacing its contents): the bytes up to
  // the next line feed, which is consumed but not stored. Every other byte,
  // 0xFF included, is data. False only at the end of the data.
  bool readLine(std::string& out);

  // Reads up to n bytes; returns the number read (short only at the end).
  size_t read(void* data, size_t n);
  uint16_t readWord();   // little-endian; missing bytes read as 0xFF
  uint32_t readDword();

  void write(const void* data, size_t n);
  void writeByte(uint8_t b) {
    Page& p = *mru_[0];
    if (inPage_ < pageSize_) {
      p.data[inPage_++] = b;
      if (inPage_ > p.valid) p.valid = inPage_;
      p.dirty = true;
      return;
    }
    write(&b, 1);
  }
  void writeWord(uint16_t w);
  void writeDword(uint32_t d);
  void writeString(std::string_view s) { write(s.data(), s.size()); }

  uint64_t tell() const { return mru_[0]->offset + inPage_; }
  void seek(uint64_t position);
  void seekRelative(int64_t delta) { seek(static_cast<uint64_t>(static_cast<int64_t>(tell()) + delta)); }
  void rewind() { seek(0); }

  // The highest offset of data seen so far (loaded, written, or the file size
  // at open for a read file).
  uint64_t dataEnd() const;

  // Copies n bytes from the current position of src to the current position
  // of this file, in blocks of at most 1024 bytes. Returns the bytes copied.
  size_t copyFrom(BufferedFile& src, size_t n);

  // Writes back the pages holding data (writable modes), closes the handle,
  // and deletes the file in temporary mode.
  void close();
  // Closes without writing back and deletes the file (an output after
  // errors); a write file of that name is removed even when this object
  // never created it (only a regular file: never a device or a pipe).
  void closeAndDelete();
  // Closes without writing back; a write file of that name keeps what it
  // held before this run (an output after a failed write).
  void discard();
  bool isClosed() const { return closed_; }

  // Ensures a writable file exists on disk, writing back nothing yet.
  void ensureCreated();

 private:
  struct Page {
    uint8_t* data = nullptr;
    uint64_t offset = 0;
    size_t valid = 0;
    bool dirty = false;
    bool used = false;
  };

  BufferedFile(std::string name, FileMode mode, size_t bufferSize);
  int getSlow();
  int peekSlow();
  // Makes the page holding position current; position must be page-aligned
  // plus an offset inside the page.
  void switchTo(uint64_t position);
  void writeBack(Page& p);
  void openOnDisk();
  bool writable() const { return mode_ != FileMode::Read; }
  platform::File& handle() { return mode_ == FileMode::Write ? output_.file() : file_; }

  std::string name_;
  std::string tempDir_;
  FileMode mode_;
  platform::File file_;          // Read and Temporary modes
  platform::OutputFile output_;  // Write mode
  uint64_t filePos_ = 0;         // the descriptor's position
  bool onDisk_ = false;
  bool closed_ = false;
  size_t pageSize_;
  std::vector<uint8_t> memory_;
  Page pages_[kPages];
  Page* mru_[kPages];
  size_t inPage_ = 0;
  uint64_t highest_ = 0;
  uint64_t fileSize_ = 0;  // bytes on disk as far as this object knows
};

}  // namespace rtl
