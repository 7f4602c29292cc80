/*
 * Keeps a DOS drive and its handle table in memory and answers file calls with DOS error codes, 0
 * meaning success. Calls that take a path turn it into a key through resolve and look that key up
 * in files_ and dirs_; calls that take a handle go through handleFile to an OpenFile holding kind,
 * key and position. An open file stores its key and not its contents, so read and write look the
 * contents up again and return 6 once the key is gone. The constructor fills handles 0 to 4, and
 * duplicated handles share one OpenFile and therefore one position.
 */
#include "tools/dosrun/dos_files.h"

#include <algorithm>

#include "platform/dirlist.h"
#include "platform/sjis.h"

namespace dosrun {

namespace {

// Changes ASCII letters only. The byte after a Shift-JIS lead byte is skipped because it can fall
// between 'a' and 'z', and changing it would turn the character into another one.
std::string upper(const std::string& s) {
  std::string r = s;
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (platform::isSjisLead(c)) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') r[i] = static_cast<char>(c - 32);
  }
  return r;
}

// A key without a backslash lies in the root, whose own key is the empty string.
std::string parentOf(const std::string& key) {
  size_t p = key.rfind('\\');
  return p == std::string::npos ? std::string() : key.substr(0, p);
}

std::string leafOf(const std::string& key) {
  size_t p = key.rfind('\\');
  return p == std::string::npos ? key : key.substr(p + 1);
}

// Device names are reserved in every directory and with any extension.
std::string deviceOf(const std::string& key) {
  // Expects a resolved key, already in upper case, so a plain comparison is enough: "SUB\CON.TXT"
  // has the leaf "CON.TXT" and the base "CON".
  std::string leaf = leafOf(key);
  std::string base = leaf.substr(0, leaf.find('.'));
  for (const char* d : {"CON", "NUL", "PRN", "AUX"}) {
    if (base == d) return d;
  }
  return {};
}

}  // namespace

DosFiles::DosFiles(std::map<std::string, std::string> files, std::string stdinData)
    : stdin_(std::move(stdinData)), handles_(kHandles) {
  for (auto& [name, data] : files) {
    // A name on a drive other than C: resolves to nothing and is left out. If two names give the
    // same key, the later one in map order wins.
    if (auto key = resolve(name)) files_[*key] = data;
  }
  auto make = [](StreamKind k, bool r, bool w) {
    auto f = std::make_shared<OpenFile>();
    f->kind = k;
    f->canRead = r;
    f->canWrite = w;
    return f;
  };
  // DOS starts a program with five open handles: input, output, error, auxiliary and printer. The
  // last two accept and drop output and read as empty.
  handles_[0] = make(StreamKind::Stdin, true, false);
  handles_[1] = make(StreamKind::Stdout, false, true);
  handles_[2] = make(StreamKind::Console, true, true);
  handles_[3] = make(StreamKind::Null, true, true);
  handles_[4] = make(StreamKind::Null, true, true);
}

// Collects path parts, starting from the current directory unless the name begins with a
// separator. With cwd_ "SUB", "..\b.txt" starts as [SUB], ".." removes that part, and the key is
// "B.TXT". An empty key means the root, where ".." has no effect. Whether the key exists is left
// to the callers.
std::optional<std::string> DosFiles::resolve(const std::string& dosName) const {
  std::string name = dosName;
  if (name.size() >= 2 && name[1] == ':') {
    // The drive letter alone does not make a path absolute: "C:a.txt" is still taken from the
    // current directory.
    if (name[0] != 'C' && name[0] != 'c') return std::nullopt;
    name = name.substr(2);
  }
  std::vector<std::string> parts;
  bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  if (!absolute && !cwd_.empty()) {
    size_t s = 0;
    while (s <= cwd_.size()) {
      size_t e = cwd_.find('\\', s);
      if (e == std::string::npos) e = cwd_.size();
      parts.push_back(cwd_.substr(s, e - s));
      s = e + 1;
    }
  }
  std::string part;
  auto flush = [&]() {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(upper(part));
    }
    part.clear();
  };
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // Both bytes of a Shift-JIS character are taken together, since the second can be 5C, the code
    // of the backslash, and would otherwise split the name.
    if (platform::isSjisLead(c) && i + 1 < name.size()) {
      part += name[i];
      part += name[++i];
    } else if (c == '\\' || c == '/') {
      flush();
    } else {
      part += name[i];
    }
  }
  flush();
  std::string key;
  for (auto& p : parts) key += (key.empty() ? "" : "\\") + p;
  return key;
}

bool DosFiles::parentExists(const std::string& key) const {
  std::string p = parentOf(key);
  return p.empty() || dirs_.count(p);
}

// Hands out the lowest free number, as DOS does; a program that closes handle 1 and then
// duplicates another relies on getting 1 back.
int DosFiles::freeHandle() const {
  for (int i = 0; i < kHandles; ++i) {
    if (!handles_[i]) return i;
  }
  return -1;
}

// The pointer is borrowed from the table and stays valid while some handle still refers to the
// same OpenFile.
OpenFile* DosFiles::handleFile(int handle) const {
  if (handle < 0 || handle >= kHandles) return nullptr;
  return handles_[handle].get();
}

int DosFiles::open(const std::string& dosName, int accessMode, int* handle) {
  auto key = resolve(dosName);
  if (!key) return 3;
  auto f = std::make_shared<OpenFile>();
  // The low two bits of the mode are 0 for reading, 1 for writing and 2 for both; sharing bits
  // above them are ignored.
  f->canRead = (accessMode & 3) != 1;
  f->canWrite = (accessMode & 3) != 0;
  std::string dev = deviceOf(*key);
  if (!dev.empty()) {
    f->kind = dev == "CON" ? StreamKind::Console : StreamKind::Null;
  } else {
    if (!parentExists(*key)) return 3;
    // The path was found, so the error tells a directory, which cannot be opened (5), from a
    // missing file (2).
    if (!files_.count(*key)) return dirs_.count(*key) ? 5 : 2;
    f->kind = StreamKind::File;
    f->key = *key;
  }
  int h = freeHandle();
  if (h < 0) return 4;
  handles_[h] = f;
  *handle = h;
  return 0;
}

int DosFiles::create(const std::string& dosName, bool mustBeNew, int* handle) {
  auto key = resolve(dosName);
  if (!key || key->empty()) return 3;
  // Devices cannot be created or truncated, so they are simply opened for reading and writing.
  if (!deviceOf(*key).empty()) return open(dosName, 2, handle);
  if (!parentExists(*key)) return 3;
  if (dirs_.count(*key)) return 5;
  if (mustBeNew && files_.count(*key)) return 0x50;
  // The handle is secured before the file is cleared; otherwise running out of handles would still
  // destroy the old contents.
  int h = freeHandle();
  if (h < 0) return 4;
  files_[*key].clear();
  auto f = std::make_shared<OpenFile>();
  f->kind = StreamKind::File;
  f->key = *key;
  handles_[h] = f;
  *handle = h;
  return 0;
}

int DosFiles::close(int handle) {
  if (!handleFile(handle)) return 6;
  // Drops one reference only. A duplicate of this handle keeps the OpenFile and its position
  // alive.
  handles_[handle].reset();
  return 0;
}

int DosFiles::read(int handle, uint8_t* data, uint32_t n, uint32_t* got) {
  OpenFile* f = handleFile(handle);
  *got = 0;
  if (!f) return 6;
  if (!f->canRead) return 5;
  const std::string* src = nullptr;
  if (f->kind == StreamKind::File) {
    auto it = files_.find(f->key);
    if (it == files_.end()) return 6;
    src = &it->second;
  } else if (f->kind == StreamKind::Stdin) {
    src = &stdin_;
  } else {
    return 0;  // devices without input read nothing
  }
  if (f->position < src->size()) {
    // Short reads happen at the end: with 10 bytes, position 7 and n = 5, k is 3. A position at or
    // past the end gives 0 bytes and still succeeds.
    uint32_t k = std::min<uint32_t>(n, static_cast<uint32_t>(src->size() - f->position));
    std::copy_n(src->data() + f->position, k, data);
    f->position += k;
    *got = k;
  }
  return 0;
}

int DosFiles::write(int handle, const uint8_t* data, uint32_t n, uint32_t* put) {
  OpenFile* f = handleFile(handle);
  *put = 0;
  if (!f) return 6;
  if (!f->canWrite) return 5;
  const char* bytes = reinterpret_cast<const char*>(data);
  switch (f->kind) {
    case StreamKind::Stdout: out_.append(bytes, n); break;
    case StreamKind::Console: console_.append(bytes, n); break;
    case StreamKind::File: {
      auto it = files_.find(f->key);
      if (it == files_.end()) return 6;
      std::string& s = it->second;
      if (n == 0) {
        s.resize(f->position);  // a write of 0 bytes sets the file size
        return 0;
      }
      if (capacity_) {
        uint64_t used = 0;
        for (auto& [name, data] : files_) used += data.size();
        // Only bytes past the present end count as growth. With a capacity of 100, 90 bytes used
        // and 20 appended, 110 - 100 = 10 bytes are cut and 10 are written; the caller sees the
        // shortfall in *put, not in an error code.
        uint64_t growth = f->position + n > s.size() ? f->position + n - s.size() : 0;
        if (used + growth > capacity_) n -= static_cast<uint32_t>(std::min<uint64_t>(n, used + growth - capacity_));
        if (n == 0) return 0;
      }
      // Writing beyond the end fills the gap with zeros: size 10, position 30 and n = 5 give a
      // file of 35 bytes.
      if (s.size() < f->position + n) s.resize(f->position + n, '\0');
      s.replace(f->position, n, bytes, n);
      f->position += n;
      break;
    }
    default: break;
  }
  *put = n;
  return 0;
}

int DosFiles::seek(int handle, int whence, int32_t offset, uint32_t* position) {
  OpenFile* f = handleFile(handle);
  if (!f) return 6;
  if (whence < 0 || whence > 2) return 1;
  int64_t base = 0;
  if (whence == 1) base = f->position;
  if (whence == 2) {
    if (f->kind == StreamKind::File) base = static_cast<int64_t>(fileSize(f->key));
    if (f->kind == StreamKind::Stdin) base = static_cast<int64_t>(stdin_.size());
  }
  int64_t p = base + offset;
  // Positions are unsigned 32-bit values, so a seek to before the start wraps instead of failing:
  // base 0 with offset -1 gives 0xFFFFFFFF.
  if (p < 0) p &= 0xFFFFFFFF;
  f->position = static_cast<uint32_t>(p);
  *position = f->position;
  return 0;
}

int DosFiles::duplicate(int handle, int* copy) {
  if (!handleFile(handle)) return 6;
  int h = freeHandle();
  if (h < 0) return 4;
  // Copies the shared pointer, not the OpenFile, so a read or seek through one handle moves the
  // other as well.
  handles_[h] = handles_[handle];
  *copy = h;
  return 0;
}

int DosFiles::forceDuplicate(int handle, int target) {
  if (!handleFile(handle) || target < 0 || target >= kHandles) return 6;
  // Whatever the target referred to before is released by this assignment, which closes it
  // implicitly.
  handles_[target] = handles_[handle];
  return 0;
}

int DosFiles::remove(const std::string& dosName) {
  auto key = resolve(dosName);
  if (!key) return 3;
  if (!parentExists(*key)) return 3;
  if (!files_.erase(*key)) return dirs_.count(*key) ? 5 : 2;
  return 0;
}

int DosFiles::rename(const std::string& from, const std::string& to) {
  auto a = resolve(from);
  auto b = resolve(to);
  if (!a || !b) return 3;
  auto it = files_.find(*a);
  if (it == files_.end()) return 2;
  if (!parentExists(*b)) return 3;
  if (files_.count(*b) || dirs_.count(*b)) return 5;
  // The contents are moved out first because erase invalidates the iterator. Only the key changes,
  // so a file can also move to another directory this way.
  std::string data = std::move(it->second);
  files_.erase(it);
  files_[*b] = std::move(data);
  return 0;
}

int DosFiles::attributes(const std::string& dosName, uint16_t* attr) {
  auto key = resolve(dosName);
  if (!key) return 3;
  if (dirs_.count(*key)) {
    *attr = 0x10;
    return 0;
  }
  if (!files_.count(*key)) return parentExists(*key) ? 2 : 3;
  *attr = 0x20;
  return 0;
}

int DosFiles::makeDirectory(const std::string& dosName) {
  auto key = resolve(dosName);
  if (!key || key->empty() || !parentExists(*key)) return 3;
  if (dirs_.count(*key) || files_.count(*key)) return 5;
  dirs_.insert(*key);
  return 0;
}

int DosFiles::removeDirectory(const std::string& dosName) {
  auto key = resolve(dosName);
  if (!key || !dirs_.count(*key)) return 3;
  if (*key == cwd_) return 0x10;
  // The backslash belongs to the prefix so that removing "SUB" is not stopped by an entry such as
  // "SUBWAY\A.TXT".
  std::string prefix = *key + "\\";
  for (auto& [k, v] : files_) {
    if (k.compare(0, prefix.size(), prefix) == 0) return 5;
  }
  for (auto& d : dirs_) {
    if (d.compare(0, prefix.size(), prefix) == 0) return 5;
  }
  dirs_.erase(*key);
  return 0;
}

int DosFiles::changeDirectory(const std::string& dosName) {
  auto key = resolve(dosName);
  // The root has the empty key and is not listed in dirs_, so it needs its own exception.
  if (!key || (!key->empty() && !dirs_.count(*key))) return 3;
  cwd_ = *key;
  return 0;
}

int DosFiles::deviceInfo(int handle) const {
  OpenFile* f = handleFile(handle);
  if (!f) return -1;
  // Bit 7 marks a device. Redirected input and output leave it clear, which makes them look like
  // disk files to the program.
  switch (f->kind) {
    case StreamKind::File:
    case StreamKind::Stdin:
    case StreamKind::Stdout: return 0x0002;  // a file on drive C:, written to
    case StreamKind::Console: return 0x80D3;
    default: return 0x8084;
  }
}

bool DosFiles::inputReady(int handle) const {
  OpenFile* f = handleFile(handle);
  if (!f) return false;
  if (f->kind == StreamKind::Stdin) return f->position < stdin_.size();
  if (f->kind == StreamKind::File) return f->position < fileSize(f->key);
  return false;
}

// Splits at the last separator and matches direct children only. "C:\SUB\*.TXT" gives "C:\SUB\"
// and "*.TXT"; the colon counts as a separator so that "C:*.TXT" splits too. An unknown directory
// yields an empty list.
std::vector<std::string> DosFiles::find(const std::string& dosPattern, bool withDirectories) const {
  std::string dirPart, namePart = dosPattern;
  size_t cut = std::string::npos;
  for (size_t i = 0; i < dosPattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(dosPattern[i]);
    if (platform::isSjisLead(c)) {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      cut = i;
    }
  }
  if (cut != std::string::npos) {
    dirPart = dosPattern.substr(0, cut + 1);
    namePart = dosPattern.substr(cut + 1);
  }
  std::vector<std::string> found;
  auto dir = resolve(dirPart.empty() ? std::string(".") : dirPart);
  if (!dir) return found;
  auto consider = [&](const std::string& key, bool isDir) {
    if (parentOf(key) != *dir) return;
    std::string leaf = leafOf(key);
    if (platform::wildcardMatch(namePart, leaf)) found.push_back(isDir ? leaf + "\\" : leaf);
  };
  for (auto& [k, v] : files_) consider(k, false);
  if (withDirectories) {
    for (auto& d : dirs_) consider(d, true);
  }
  std::sort(found.begin(), found.end());
  return found;
}

uint32_t DosFiles::fileSize(const std::string& key) const {
  auto it = files_.find(key);
  return it == files_.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

}  // namespace dosrun
