#pragma once
// The three files of a run: the input file, read line by line front to back,
// and the report and plot files, written line by line. Files close by their
// destructors; an explicit close reports a failed write.
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textio/platform_file.hpp"

namespace rillmark::textio {

// The name of a file as diagnostics show it: absolute names as given,
// relative ones prefixed by the working directory.
std::string full_path(const std::string& name);

// Identity of an open file, to tell whether two names lead to the same file.
using platform::FileId;

// A line as InputFile::read_lines hands it out: its bytes before the line
// feed, and whether a line feed ended it (a last line may lack one).
struct RawLine {
  std::string_view bytes;
  bool line_feed = false;
};

// Writes `line` into out[0 .. width) exactly as InputFile::read_line would
// store it: cut or padded with blanks, a carriage return before the line
// feed blanked.
void fit_line(const RawLine& line, std::size_t width, char* out);

// The lines of one InputFile::read_lines, kept as 8 bytes each (where they
// start in one block of text, their length and whether a line feed ended
// them): a long schedule's list of lines is a third of what views of them
// would take, and so are the pages it first touches.
class LineBlock {
 public:
  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  RawLine operator[](std::size_t k) const {
    const std::uint64_t v = lines_[k];
    return {std::string_view(base_ + (v >> 32), static_cast<std::size_t>((v & 0xffffffffu) >> 1)),
            (v & 1u) != 0};
  }

 private:
  friend class InputFile;
  const char* base_ = nullptr;
  std::vector<std::uint64_t> lines_;
};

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

  // Reads up to `count` lines at once, the same lines read_line would give
  // one by one, into `lines` without copying them (fit_line forms the text
  // of each, `width` characters); they stay valid until the next read. The
  // file is read in large blocks, up to 4 MiB ahead. Fewer lines come back
  // when the next line cannot be read (the error read_line raises for it is
  // returned), or when the 4 MiB have run out (null: read on); at least one
  // line or the error comes back whenever `count` is not 0.
  std::exception_ptr read_lines(std::size_t count, std::size_t width, LineBlock& lines);

 private:
  bool refill();
  // Reads on until the unread data holds `count` line feeds, the file ends
  // or the store is full, keeping the unread data in store_. Returns the
  // line feeds it holds, at most `count`.
  std::size_t gather(std::size_t count);

  platform::SystemFile file_;
  int unit_ = 0;
  std::string path_;
  char buffer_[1 << 16];
  const char* data_ = buffer_;  // buffer_, store_, or the text of open_text
  bool from_text_ = false;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int lines_read_ = 0;
  std::unique_ptr<char[]> store_;  // the blocks of read_lines
  std::string long_line_;          // a line longer than the store
  bool at_end_ = false;       // a read found the end of the data
  bool read_failed_ = false;  // a read of gather failed: the next refill says so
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
  // Cuts the old contents now, for lines the caller is sure to write: the
  // cut costs the system about a millisecond for a file of a megabyte (it
  // frees every cached block), and may then run beside other work. A cut
  // that fails is met by the first write, as if that write had made it.
  void prepare();
  // Writes out what is pending and closes; a failed write is fatal.
  void close();

 private:
  void flush();
  void put(std::string_view bytes);

  platform::SystemFile file_;
  int unit_ = 0;
  std::string path_;
  bool replacing_ = false;  // the old contents are cut (or the first bytes have gone out)
  bool cut_failed_ = false;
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
