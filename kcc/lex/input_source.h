#pragma once
// The input sources of the preprocessor: source and include files, and
// in-memory texts (macro expansions).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kcc/framework/buffered_text_stream.h"
#include "kcc/framework/file_stream.h"
#include "kcc/lex/source_reader.h"
#include "kcc/lex/token.h"

namespace kcc {

struct Macro;

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual bool isFile() const = 0;
  // The file's name (the one #line gave, if any); empty for a text.
  virtual std::string_view fileName() const { return {}; }
  // The macro whose expansion this text is; null for a file or a plain text.
  virtual const Macro* macro() const { return nullptr; }

  SourceReader& reader() { return reader_; }
  // Raw tokens given back to this source; they are read again first.
  std::vector<Token> pending;

 protected:
  explicit InputSource(BufferedTextStream& stream) : reader_(stream) {}
  SourceReader reader_;
};

class FileSource : public InputSource {
 public:
  // Opens the file; check isOpen(). Counts in the process-wide include depth
  // while it exists.
  explicit FileSource(std::string_view path);
  ~FileSource() override;
  bool isFile() const override { return true; }
  std::string_view fileName() const override { return displayName_; }
  bool isOpen() const { return file_.isOpen(); }
  // The name the file was opened by (include files are found relative to it).
  const std::string& path() const { return path_; }
  void setDisplayName(std::string_view name) { displayName_ = std::string(name); }
  // The line of the read position.
  int currentLine() const { return reader_.line(); }
  // Makes the current line `line` (#line).
  void setCurrentLine(int line) { reader_.setLine(line); }

 private:
  FileStream file_;
  BufferedTextStream stream_;
  std::string path_;
  std::string displayName_;
};

class TextSource : public InputSource {
 public:
  TextSource(std::string text, const Macro* macro);
  bool isFile() const override { return false; }
  const Macro* macro() const override { return macro_; }

 private:
  std::string text_;
  BufferedTextStream stream_;
  const Macro* macro_;
};

// The number of open files (the source file counts as 1).
int& includeDepth();

}  // namespace kcc
