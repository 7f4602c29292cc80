/*
 * Grows, moves and edits the buffer, with data_ pointing either at the inline array or at an owned
 * heap block of capacity_ + 1 bytes. Each change of size also writes or moves the closing NUL, and
 * isInline() decides whether there is a block to release.
 */
#include "kcc/framework/byte_string.h"

#include <utility>

#include "kcc/framework/allocator.h"

namespace kcc {

ByteString::ByteString(ByteString&& other) noexcept : ByteString() { *this = std::move(other); }

ByteString& ByteString::operator=(const ByteString& other) {
  if (this != &other) assign(other.view());
  return *this;
}

ByteString& ByteString::operator=(ByteString&& other) noexcept {
  if (this == &other) return *this;
  // Inline contents sit inside other, so their address cannot be taken over and they are copied.
  if (other.isInline()) {
    assign(other.view());
    other.clear();
    return *this;
  }
  if (!isInline()) release(data_);
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  // other returns to its inline array, so the block has one owner and is released once.
  other.data_ = other.inline_;
  other.size_ = 0;
  other.capacity_ = kInline;
  other.inline_[0] = '\0';
  return *this;
}

ByteString::~ByteString() {
  if (!isInline()) release(data_);
}

void ByteString::grow(size_t atLeast) {
  // Doubling 31 gives 62, or the request if that is larger; want excludes the NUL, hence the extra
  // byte allocated.
  size_t want = capacity_ * 2;
  if (want < atLeast) want = atLeast;
  if (isInline()) {
    char* fresh = static_cast<char*>(allocate(want + 1));
    std::memcpy(fresh, data_, size_ + 1);
    data_ = fresh;
  } else {
    data_ = static_cast<char*>(reallocate(data_, want + 1));
  }
  capacity_ = want;
}

void ByteString::resize(size_t n) {
  if (n > size_) {
    reserve(n);
    std::memset(data_ + size_, 0, n - size_);
  }
  size_ = n;
  data_[size_] = '\0';
}

void ByteString::append(size_t count, char c) {
  reserve(size_ + count);
  std::memset(data_ + size_, c, count);
  size_ += count;
  data_[size_] = '\0';
}

void ByteString::erase(size_t pos, size_t n) {
  if (pos >= size_) return;
  if (n > size_ - pos) n = size_ - pos;
  // The extra byte moves the NUL along.
  std::memmove(data_ + pos, data_ + pos + n, size_ - pos - n + 1);
  size_ -= n;
}

void ByteString::insert(size_t pos, std::string_view text) {
  if (pos > size_) pos = size_;
  // text may point into this string: copy it before growing.
  std::string copy(text);
  reserve(size_ + copy.size());
  std::memmove(data_ + pos + copy.size(), data_ + pos, size_ - pos + 1);
  std::memcpy(data_ + pos, copy.data(), copy.size());
  size_ += copy.size();
}

}  // namespace kcc
