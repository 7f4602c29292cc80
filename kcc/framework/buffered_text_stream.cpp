/*
 * Serves reads from a window between begin_ and end_, with cur_ at the next unread byte, and
 * gathers writes in the same storage until flush() passes them on. The fast paths in the header
 * use the window alone; when it runs out, refill() slides the kept bytes to the front and appends
 * new ones from the inner stream. A memory stream points the window at the caller's bytes and
 * loads nothing more. A write stream needs its inner stream alive until destruction, because the
 * destructor flushes.
 */
#include "kcc/framework/buffered_text_stream.h"

#include <cstring>

#include "platform/sjis.h"

namespace kcc {

namespace {
constexpr size_t kHistory = 2;
}

// The minimum of 16 leaves room for new data after refill() has kept two bytes of history and one
// unread byte for a peek.
BufferedTextStream::BufferedTextStream(Stream& inner, Direction direction, size_t bufferSize)
    : inner_(&inner), direction_(direction), capacity_(bufferSize < 16 ? 16 : bufferSize) {
  storage_.reset(new unsigned char[capacity_]);
  begin_ = cur_ = end_ = storage_.get();
}

BufferedTextStream::BufferedTextStream(const char* data, size_t size)
    : direction_(Direction::Read), memory_(true) {
  begin_ = cur_ = reinterpret_cast<const unsigned char*>(data);
  end_ = begin_ + size;
}

BufferedTextStream::~BufferedTextStream() {
  if (direction_ == Direction::Write) flush();
}

bool BufferedTextStream::refill() {
  if (memory_ || innerDone_ || !inner_ || direction_ != Direction::Read) {
    innerDone_ = true;
    return false;
  }
  unsigned char* base = storage_.get();
  // Keep up to two bytes before cur_ so that ungetting stays possible.
  size_t history = static_cast<size_t>(cur_ - begin_);
  if (history > kHistory) history = kHistory;
  const unsigned char* keepFrom = cur_ - history;
  size_t keep = static_cast<size_t>(end_ - keepFrom);
  // Advances by the bytes dropped so that tell() does not change: after 1000 bytes read from
  // position 0, 998 are dropped and cur_ lands at offset 2, which is still 1000.
  bufferStart_ += keepFrom - begin_;
  std::memmove(base, keepFrom, keep);
  begin_ = base;
  cur_ = base + history;
  end_ = base + keep;
  // FileStream::read() appends to its argument, so bytes left from the last refill would be copied
  // in place of the new ones.
  chunk_.clear();
  int64_t got = inner_->read(chunk_, static_cast<int64_t>(capacity_ - keep));
  if (got <= 0) {
    innerDone_ = true;
    return false;
  }
  std::memcpy(base + keep, chunk_.data(), static_cast<size_t>(got));
  end_ += got;
  return true;
}

int BufferedTextStream::readByteSlow() {
  if (!refill()) {
    eof_ = true;
    return -1;
  }
  // A successful refill brought at least one byte, so this takes the fast path and does not
  // recurse.
  return readByte();
}

int BufferedTextStream::peekByteSlow(int ahead) {
  // One refill may bring fewer bytes than needed, hence the loop. Peeking past the end leaves eof_
  // alone.
  while (end_ - cur_ <= ahead) {
    if (!refill()) {
      // The end of the data: what is left may still be peeked at.
      return end_ - cur_ > ahead ? cur_[ahead] : -1;
    }
  }
  return cur_[ahead];
}

void BufferedTextStream::ungetByte() {
  if (cur_ == begin_) return;
  --cur_;
  if (*cur_ == '\n') --line_;
  eof_ = false;
}

int BufferedTextStream::readCharacter() {
  int c = readByte();
  if (c < 0) return -1;
  if (platform::isSjisLead(static_cast<unsigned char>(c))) {
    int t = peekByte();
    // A lead byte at the very end of the data stands alone; otherwise 0x83 followed by 0x41 gives
    // 0x8341.
    if (t < 0) return c;
    readByte();
    return c * 256 + t;
  }
  if (c == '\r') {
    if (peekByte() == '\n') {
      readByte();
      return kCrLf;
    }
  }
  return c;
}

void BufferedTextStream::ungetCharacter(int code) {
  if (code < 0) return;
  ungetByte();
  // kCrLf is above 255 too, so CR LF goes back as two bytes, LF first, which also restores line_.
  if (code >= 256) ungetByte();
}

void BufferedTextStream::skip(size_t n) {
  if (n > windowSize()) n = windowSize();
  const unsigned char* stop = cur_ + n;
  const unsigned char* p = cur_;
  while ((p = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p)))) != nullptr) {
    ++line_;
    ++p;
  }
  cur_ = stop;
}

bool BufferedTextStream::fillWindow() {
  if (cur_ != end_) return true;
  return refill();
}

int64_t BufferedTextStream::read(ByteString& text, int64_t n) {
  if (n < 0) n = 1000;
  int64_t done = 0;
  while (done < n) {
    if (cur_ == end_ && !refill()) break;
    size_t take = windowSize();
    if (static_cast<int64_t>(take) > n - done) take = static_cast<size_t>(n - done);
    text.append(reinterpret_cast<const char*>(cur_), take);
    skip(take);
    done += static_cast<int64_t>(take);
  }
  return done;
}

int64_t BufferedTextStream::write(const char* data, int64_t n) {
  if (direction_ != Direction::Write || !inner_) return 0;
  n = writeLength(data, n);
  unsigned char* base = storage_.get();
  int64_t left = n;
  while (left > 0) {
    size_t room = capacity_ - pending_;
    size_t take = static_cast<size_t>(left) < room ? static_cast<size_t>(left) : room;
    std::memcpy(base + pending_, data, take);
    pending_ += take;
    data += take;
    left -= static_cast<int64_t>(take);
    dirty_ = true;
    // Emptying a full buffer keeps room above zero for the next pass. put() may leave the buffer
    // exactly full, and then the first pass copies nothing and only flushes.
    if (pending_ == capacity_) flush();
  }
  if (!hold_) flush();
  return n;
}

int64_t BufferedTextStream::seek(int64_t position) {
  if (direction_ == Direction::Write) {
    // Pending bytes belong at the old position, so they go out before the inner stream moves.
    flush();
    return inner_ ? inner_->seek(position) : -1;
  }
  if (memory_) {
    size_t total = static_cast<size_t>(end_ - begin_);
    size_t to = position < 0 || static_cast<size_t>(position) > total ? total : static_cast<size_t>(position);
    cur_ = begin_ + to;
    eof_ = false;
    innerDone_ = false;
    return static_cast<int64_t>(to);
  }
  if (!inner_) return -1;
  int64_t at = inner_->seek(position);
  bufferStart_ = at;
  begin_ = cur_ = end_ = storage_.get();
  eof_ = false;
  innerDone_ = false;
  return at;
}

int64_t BufferedTextStream::tell() {
  if (direction_ == Direction::Write) return (inner_ ? inner_->tell() : 0) + static_cast<int64_t>(pending_);
  return bufferStart_ + (cur_ - begin_);
}

void BufferedTextStream::flush() {
  if (direction_ != Direction::Write || !inner_) return;
  if (dirty_ && pending_ > 0) inner_->write(reinterpret_cast<const char*>(storage_.get()), static_cast<int64_t>(pending_));
  pending_ = 0;
  dirty_ = false;
  inner_->flush();
}

bool BufferedTextStream::isOpen() const { return memory_ || (inner_ && inner_->isOpen()); }

void BufferedTextStream::close() {
  flush();
  if (inner_) inner_->close();
}

}  // namespace kcc
