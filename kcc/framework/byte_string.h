#pragma once
// ByteString: a growable byte buffer that always ends in a NUL byte, which is
// not counted in size(). The same type doubles as an array of pointers (entry
// i being the pointer-sized slot at offset i * sizeof(void*)); its storage is
// aligned for any type. Short contents live inside the object itself.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kcc {

class ByteString {
 public:
  ByteString() { inline_[0] = '\0'; }
  ByteString(std::string_view text) : ByteString() { append(text); }  // NOLINT: implicit by design
  ByteString(const char* text) : ByteString(std::string_view(text ? text : "")) {}  // NOLINT
  ByteString(const char* data, size_t n) : ByteString() { append(data, n); }
  ByteString(const ByteString& other) : ByteString() { append(other.view()); }
  ByteString(ByteString&& other) noexcept;
  ByteString& operator=(const ByteString& other);
  ByteString& operator=(ByteString&& other) noexcept;
  ByteString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  ~ByteString();

  const char* data() const { return data_; }
  char* data() { return data_; }
  const char* c_str() const { return data_; }
  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  std::string_view view() const { return std::string_view(data_, size_); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design
  std::string str() const { return std::string(data_, size_); }

  char operator[](size_t i) const { return data_[i]; }
  char& operator[](size_t i) { return data_[i]; }
  unsigned char byteAt(size_t i) const { return static_cast<unsigned char>(data_[i]); }
  char back() const { return data_[size_ - 1]; }

  void clear() {
    size_ = 0;
    data_[0] = '\0';
  }
  void reserve(size_t n) {
    if (n > capacity_) grow(n);
  }
  // New bytes (when growing) are zero.
  void resize(size_t n);
  void assign(std::string_view text) {
    clear();
    append(text);
  }
  void append(const char* data, size_t n) {
    if (size_ + n > capacity_) grow(size_ + n);
    if (n) std::memcpy(data_ + size_, data, n);
    size_ += n;
    data_[size_] = '\0';
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void append(size_t count, char c);
  void push_back(char c) {
    if (size_ + 1 > capacity_) grow(size_ + 1);
    data_[size_++] = c;
    data_[size_] = '\0';
  }
  void pop_back() { data_[--size_] = '\0'; }
  void erase(size_t pos, size_t n);
  void insert(size_t pos, std::string_view text);
  ByteString& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  ByteString& operator+=(char c) {
    push_back(c);
    return *this;
  }

  bool operator==(const ByteString& other) const { return view() == other.view(); }
  bool operator==(std::string_view other) const { return view() == other; }
  bool operator==(const char* other) const { return view() == std::string_view(other); }

  // The pointer-array view. Entries are host pointers (8 bytes on a 64-bit host).
  size_t pointerCount() const { return size_ / sizeof(void*); }
  void appendPointer(void* p) { append(reinterpret_cast<const char*>(&p), sizeof p); }
  void* pointerAt(size_t i) const {
    void* p;
    std::memcpy(&p, data_ + i * sizeof(void*), sizeof p);
    return p;
  }
  void setPointerAt(size_t i, void* p) { std::memcpy(data_ + i * sizeof(void*), &p, sizeof p); }

 private:
  static constexpr size_t kInline = 31;  // bytes held inside the object, plus the NUL
  void grow(size_t atLeast);
  bool isInline() const { return data_ == inline_; }

  char* data_ = inline_;
  size_t size_ = 0;
  size_t capacity_ = kInline;
  alignas(std::max_align_t) char inline_[kInline + 1];
};

}  // namespace kcc
