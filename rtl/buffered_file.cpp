#include "rtl/buffered_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "rtl/abort.h"

namespace rtl {

namespace {

// Names of temporary files that exist on disk; removed at process exit if
// their owner did not close them (an abort or an early exit).
// Never destroyed: the exit handler that reads it may run after the static
// destructors.
std::set<std::string>& liveTemporaries() {
  static auto* names = new std::set<std::string>;
  return *names;
}

void removeLiveTemporaries() {
  for (const std::string& n : liveTemporaries()) platform::removeFile(n);
  liveTemporaries().clear();
}

void registerTemporary(const std::string& name) {
  static bool hooked = false;
  if (!hooked) {
    std::atexit(removeLiveTemporaries);
    hooked = true;
  }
  liveTemporaries().insert(name);
}

void unregisterTemporary(const std::string& name) { liveTemporaries().erase(name); }

}  // namespace

BufferedFile::BufferedFile(std::string name, FileMode mode, size_t bufferSize)
    : name_(std::move(name)), mode_(mode) {
  // A quarter of the buffer, but at least 16 bytes: 4096 gives pages of 1024, while 40 gives 16
  // and so 64 bytes of memory in total.
  pageSize_ = std::max<size_t>(bufferSize / kPages, 16);
  memory_.assign(pageSize_ * kPages, 0);
  for (int i = 0; i < kPages; ++i) {
    // The pages point into memory_, so it must not be resized after this.
    pages_[i].data = memory_.data() + pageSize_ * static_cast<size_t>(i);
    mru_[i] = &pages_[i];
  }
  // The current page starts at offset 0; for a new (writable) file it holds
  // the empty start of the file.
  pages_[0].used = true;
}

std::unique_ptr<BufferedFile> BufferedFile::create(std::string_view name, FileMode mode, size_t bufferSize) {
  std::unique_ptr<BufferedFile> f(new BufferedFile(std::string(name), mode, bufferSize));
  if (mode == FileMode::Read) {
    f->file_ = platform::File::open(name, platform::OpenMode::Read);
    if (!f->file_.isOpen()) return nullptr;
    f->onDisk_ = true;
    int64_t size = f->file_.size();
    f->fileSize_ = size > 0 ? static_cast<uint64_t>(size) : 0;
    f->highest_ = f->fileSize_;
    // The constructor marked page 0 as held but empty. Clearing the mark makes switchTo(0) miss it
    // and load the first bytes from disk.
    f->pages_[0].used = false;
    f->switchTo(0);
  }
  return f;
}

std::unique_ptr<BufferedFile> BufferedFile::createTemporary(std::string_view dir, std::string_view prefix,
                                                           size_t bufferSize) {
  std::unique_ptr<BufferedFile> f(new BufferedFile(std::string(prefix), FileMode::Temporary, bufferSize));
  f->tempDir_ = std::string(dir);
  return f;
}

BufferedFile::~BufferedFile() {
  if (!closed_) close();
}

void BufferedFile::openOnDisk() {
  if (onDisk_) return;
  if (mode_ == FileMode::Temporary) {
    std::string created;
    file_ = platform::File::createUnique(tempDir_, name_, &created);
    if (!file_.isOpen()) raiseAbort(AbortKind::TemporaryFile, tempDir_.empty() ? name_ : tempDir_ + "/" + name_);
    name_ = created;
    registerTemporary(name_);
  } else {
    output_ = platform::OutputFile::open(name_);
    if (!output_.isOpen()) raiseAbort(AbortKind::CannotOpen, name_);
  }
  onDisk_ = true;
  filePos_ = 0;
}

void BufferedFile::ensureCreated() {
  if (writable()) openOnDisk();
}

void BufferedFile::writeBack(Page& p) {
  if (!p.dirty || !writable()) return;
  p.dirty = false;
  if (p.valid == 0) return;
  openOnDisk();
  // Seeking only when needed lets a pipe take output written in order.
  if (filePos_ != p.offset && !handle().seek(static_cast<int64_t>(p.offset))) raiseAbort(AbortKind::SeekFailed, name_);
  filePos_ = p.offset;
  if (!handle().writeAll(p.data, p.valid)) raiseAbort(AbortKind::WriteFailed, name_);
  filePos_ += p.valid;
  fileSize_ = std::max<uint64_t>(fileSize_, p.offset + p.valid);
}

// Looks at the held pages as well as highest_, because a write raises a page's valid count without
// touching highest_.
uint64_t BufferedFile::dataEnd() const {
  uint64_t end = highest_;
  for (const Page& p : pages_)
    if (p.used) end = std::max<uint64_t>(end, p.offset + p.valid);
  return end;
}

void BufferedFile::switchTo(uint64_t position) {
  uint64_t base = position - position % pageSize_;
  highest_ = dataEnd();
  int found = -1;
  for (int i = 0; i < kPages; ++i)
    if (mru_[i]->used && mru_[i]->offset == base) found = i;
  Page* page;
  if (found >= 0) {
    page = mru_[found];
    for (int i = found; i > 0; --i) mru_[i] = mru_[i - 1];
  } else {
    page = mru_[kPages - 1];
    for (int i = kPages - 1; i > 0; --i) mru_[i] = mru_[i - 1];
    if (page->used) writeBack(*page);
    page->offset = base;
    page->valid = 0;
    page->dirty = false;
    page->used = true;
    if (onDisk_ && base < fileSize_) {
      if (filePos_ != base && !handle().seek(static_cast<int64_t>(base))) raiseAbort(AbortKind::SeekFailed, name_);
      filePos_ = base;
      long long got = handle().read(page->data, pageSize_);
      if (got < 0) raiseAbort(AbortKind::ReadFailed, name_);
      filePos_ += static_cast<uint64_t>(got);
      page->valid = static_cast<size_t>(got);
    }
    // A gap below data written further on reads as zero bytes.
    if (highest_ > base + page->valid) page->valid = static_cast<size_t>(std::min<uint64_t>(pageSize_, highest_ - base));
    std::memset(page->data + page->valid, 0, pageSize_ - page->valid);
    // Bytes the file has but the read did not return are zero too.
  }
  mru_[0] = page;
  inPage_ = static_cast<size_t>(position - base);
}

int BufferedFile::getSlow() {
  int c = peekSlow();
  // The position moves only when there was a byte, so repeated calls at the end keep giving -1.
  if (c >= 0) ++inPage_;
  return c;
}

int BufferedFile::peekSlow() {
  // After the last byte of a page inPage_ equals pageSize_, and the switch waits until the next
  // access. tell() is already right then, being the start of the following page.
  if (inPage_ >= pageSize_) switchTo(tell());
  Page& p = *mru_[0];
  if (inPage_ < p.valid) return p.data[inPage_];
  uint64_t end = dataEnd();
  // Data further on means that this page is not the end. With pages of 1024, 10 valid bytes here
  // and data at 3000, valid grows to 1024 and reading goes on.
  if (end > p.offset + p.valid) {
    p.valid = static_cast<size_t>(std::min<uint64_t>(pageSize_, end - p.offset));
    if (inPage_ < p.valid) return p.data[inPage_];
  }
  return -1;
}

size_t BufferedFile::read(void* data, size_t n) {
  uint8_t* out = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < n) {
    // Besides testing for the end, peek() may switch pages or raise valid, so mru_[0] is fetched
    // after it and at least one byte can be taken.
    if (peek() < 0) break;
    Page& p = *mru_[0];
    size_t take = std::min(n - done, p.valid - inPage_);
    std::memcpy(out + done, p.data + inPage_, take);
    inPage_ += take;
    done += take;
  }
  return done;
}

// Gathers a line piece by piece when it crosses pages. A last line without a line feed still
// counts: "ab\ncd" gives "ab", then "cd", then false.
bool BufferedFile::readLine(std::string& out) {
  out.clear();
  if (peek() < 0) return false;
  for (;;) {
    if (peek() < 0) return true;
    Page& p = *mru_[0];
    const uint8_t* start = p.data + inPage_;
    size_t avail = p.valid - inPage_;
    const void* nl = std::memchr(start, '\n', avail);
    if (nl) {
      size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nl) - start);
      out.append(reinterpret_cast<const char*>(start), n);
      inPage_ += n + 1;
      return true;
    }
    out.append(reinterpret_cast<const char*>(start), avail);
    inPage_ += avail;
  }
}

// Two statements fix the order of the reads, low byte first: 34 12 gives 0x1234, and a lone 34 at
// the end gives 0xFF34.
uint16_t BufferedFile::readWord() {
  uint16_t lo = readByte();
  uint16_t hi = readByte();
  return static_cast<uint16_t>(lo | (hi << 8));
}

uint32_t BufferedFile::readDword() {
  uint32_t lo = readWord();
  uint32_t hi = readWord();
  return lo | (hi << 16);
}

void BufferedFile::write(const void* data, size_t n) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < n) {
    if (inPage_ >= pageSize_) switchTo(tell());
    Page& p = *mru_[0];
    // Fills up the current page at most: 3000 bytes written at offset 1000 with pages of 1024 go
    // out as 24, 1024, 1024 and 928.
    size_t take = std::min(n - done, pageSize_ - inPage_);
    std::memcpy(p.data + inPage_, in + done, take);
    inPage_ += take;
    done += take;
    // Overwriting earlier bytes must not shrink the page's data, hence the maximum.
    p.valid = std::max(p.valid, inPage_);
    p.dirty = true;
  }
}

void BufferedFile::writeWord(uint16_t w) {
  uint8_t b[2] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)};
  write(b, 2);
}

void BufferedFile::writeDword(uint32_t d) {
  uint8_t b[4] = {static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8), static_cast<uint8_t>(d >> 16),
                  static_cast<uint8_t>(d >> 24)};
  write(b, 4);
}

void BufferedFile::seek(uint64_t position) {
  Page& p = *mru_[0];
  // Inside the current page only inPage_ changes, even when the target lies beyond the valid
  // bytes.
  if (position >= p.offset && position < p.offset + pageSize_) {
    inPage_ = static_cast<size_t>(position - p.offset);
    return;
  }
  switchTo(position);
}

size_t BufferedFile::copyFrom(BufferedFile& src, size_t n) {
  uint8_t block[1024];
  size_t done = 0;
  while (done < n) {
    size_t want = std::min(n - done, sizeof block);
    size_t got = src.read(block, want);
    write(block, got);
    done += got;
    // A short read means src has ended: asked for 2500 with 2000 left, it copies 1024 and 976 and
    // returns 2000.
    if (got < want) break;
  }
  return done;
}

void BufferedFile::close() {
  if (closed_) return;
  closed_ = true;
  if (mode_ == FileMode::Temporary) {
    file_.close();
    if (onDisk_) {
      platform::removeFile(name_);
      unregisterTemporary(name_);
    }
    return;
  }
  if (writable())
    for (Page& p : pages_)
      if (p.used) writeBack(p);
  if (mode_ == FileMode::Write) {
    if (!output_.commit()) raiseAbort(AbortKind::WriteFailed, name_);
    return;
  }
  file_.close();
}

void BufferedFile::closeAndDelete() {
  if (closed_) return;
  discard();
  // A write file is deleted also when this run never created it, so that no
  // older file of that name survives as if it were the output.
  if (mode_ == FileMode::Write) platform::removeOutput(name_);
}

void BufferedFile::discard() {
  closed_ = true;
  file_.close();
  output_.discard();
  if (onDisk_ && mode_ == FileMode::Temporary) {
    platform::removeFile(name_);
    unregisterTemporary(name_);
  }
}

}  // namespace rtl
