#pragma once
// The three files of a run: the input file, read line by line front to back,
// and the report and plot files, written line by line. Files close by their
// destructors; an explicit close reports a failed write.
#include <iosfwd>
#include <string>
#include <string_view>

#include "textio/platform_file.hpp"

namespace rillmark::textio {

// The name of a file as diagnostics show it: absolute names as given,
// relative ones prefixed by the working directory.
std::string full_path(const std::string& name);

// Identity of an open file, to tell whether two names lead to the same file.
using platform::FileId;

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens an existing file for reading (status "OLD"). Returns 0, or the
  // error number: 29 when there is no such file, 30 when it cannot be opened
  // as a file (a folder, no permission).
  int open(const std::string& name, int unit);
  // Reads `text` instead of a file, under `name` in diagnostics. The text
  // must outlive the reads.
  void open_text(std::string_view text, std::string name, int unit);
  bool is_open() const { return file_.is_open(); }
  const FileId& id() const { return file_.id(); }
  const std::string& path() const { return path_; }
  void close();
  // The number of lines read so far.
  int lines_read() const { return lines_read_; }

  // Reads the next line into `text` as exactly `width` characters: longer
  // lines are cut, shorter ones padded with blanks. A line ends at a line
  // feed (a carriage return just before it is dropped); a last line without
  // one still counts. The end of the data, or a line holding only the
  // character 1A (hex), is the fatal end-of-file error.
  void read_line(std::size_t width, std::string& text);

 private:
  bool refill();

  platform::SystemFile file_;
  int unit_ = 0;
  std::string path_;
  char buffer_[1 << 16];
  const char* data_ = buffer_;  // buffer_, or the text of open_text
  bool from_text_ = false;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int lines_read_ = 0;
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Opens or creates a file for writing (status "UNKNOWN"). An existing file
  // keeps its contents until the first line is written; from then on the
  // file ends after the last line written. Returns 0 or the error number 30.
  int open(const std::string& name, int unit);
  bool is_open() const { return file_.is_open(); }
  const FileId& id() const { return file_.id(); }
  const std::string& path() const { return path_; }
  // A regular file, whose contents a write replaces (not a device or pipe).
  bool is_regular() const { return file_.is_regular(); }

  // Appends complete lines (with their line ends). A block of 64 KiB or
  // more goes to the system at once, without being copied.
  void write(std::string_view lines);
  // Writes out what is pending and closes; a failed write is fatal.
  void close();

 private:
  void flush();
  void put(std::string_view bytes);

  platform::SystemFile file_;
  int unit_ = 0;
  std::string path_;
  bool replacing_ = false;  // the first bytes have gone to the file
  std::string pending_;
};

// Reads one console line into `text` as exactly `width` characters, with the
// line rules of InputFile::read_line; the end of the console input is the
// fatal end-of-file error.
void read_console_line(std::istream& in, std::size_t width, std::string& text);

// Reads one whole console line into `text`, at any length, with the same
// line rules and the same end of the input.
void read_console_text(std::istream& in, std::string& text);

}  // namespace rillmark::textio
