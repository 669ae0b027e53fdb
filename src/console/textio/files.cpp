#include "textio/files.hpp"

#include <algorithm>
#include <cstring>
#include <istream>
#include <stdexcept>

#include "textio/stops.hpp"

namespace rillmark::textio {
namespace {

constexpr char kEndOfFileMark = '\x1a';
constexpr std::size_t kFlushSize = 1 << 16;
// The unread bytes read_lines holds at most: a line longer than this is read
// by read_line, which keeps only its width.
constexpr std::size_t kStoreSize = 1 << 22;

// Ends the line in `text` (already `width` long and blank-filled beyond
// `stored`): a carriage return right before the line feed is not part of the
// line, so it is blanked when it was stored.
void finish_line(std::string& text, std::size_t stored, std::size_t length, bool cr_before_lf) {
  if (cr_before_lf && length <= stored) text[stored - 1] = ' ';
}

// A line holding only the character 1A (hex) reads as the end of the file.
bool is_end_of_file_mark(const std::string& text, std::size_t length, bool cr_before_lf) {
  return length - (cr_before_lf ? 1 : 0) == 1 && !text.empty() && text[0] == kEndOfFileMark;
}

}  // namespace

void fit_line(const RawLine& line, std::size_t width, char* out) {
  const std::size_t n = line.bytes.size();
  const std::size_t stored = std::min(n, width);
  std::memcpy(out, line.bytes.data(), stored);
  std::memset(out + stored, ' ', width - stored);
  if (line.line_feed && n > 0 && line.bytes[n - 1] == '\r' && n <= width) out[n - 1] = ' ';
}

std::string full_path(const std::string& name) {
  if (platform::is_absolute_name(name)) return name;
  std::string path = platform::current_folder();
  if (path.empty()) return name;
  if (path.back() != platform::folder_separator()) path += platform::folder_separator();
  return path + name;
}

// ---- InputFile ----

InputFile::~InputFile() { close(); }

int InputFile::open(const std::string& name, int unit) {
  unit_ = unit;
  path_ = full_path(name);
  switch (file_.open_for_reading(name)) {
    case platform::OpenResult::opened:
      return 0;
    case platform::OpenResult::missing:
      return 29;
    case platform::OpenResult::refused:
      break;
  }
  return 30;
}

void InputFile::open_text(std::string_view text, std::string name, int unit) {
  close();
  unit_ = unit;
  path_ = std::move(name);
  data_ = text.data();
  from_text_ = true;
  pos_ = 0;
  end_ = text.size();
}

void InputFile::close() { file_.close(); }

bool InputFile::refill() {
  if (from_text_ || at_end_) return false;
  if (read_failed_) throw read_failure(unit_, path_);
  const std::ptrdiff_t n = file_.read(buffer_, sizeof buffer_);
  if (n < 0) throw read_failure(unit_, path_);
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  data_ = buffer_;
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

void InputFile::read_line(std::size_t width, std::string& text) {
  text.assign(width, ' ');
  std::size_t stored = 0;  // characters kept, at most `width`
  std::size_t length = 0;  // characters of the line so far
  char last = 0;
  bool line_feed = false;
  while (!line_feed) {
    if (pos_ == end_ && !refill()) {
      if (length == 0) throw end_of_file(unit_, path_);
      break;  // a last line without a line feed
    }
    const char* start = data_ + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    const std::size_t n = lf ? static_cast<std::size_t>(lf - start) : end_ - pos_;
    if (stored < width) {
      const std::size_t take = std::min(n, width - stored);
      std::memcpy(text.data() + stored, start, take);
      stored += take;
    }
    if (n > 0) last = start[n - 1];
    length += n;
    pos_ += n;
    if (lf) {
      ++pos_;
      line_feed = true;
    }
  }
  finish_line(text, stored, length, line_feed && last == '\r');
  if (is_end_of_file_mark(text, length, line_feed && last == '\r')) throw end_of_file(unit_, path_);
  ++lines_read_;
}

std::size_t InputFile::gather(std::size_t count) {
  const auto line_feeds = [](const char* p, const char* end, std::size_t wanted) {
    std::size_t found = 0;
    while (found < wanted) {
      p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      ++p;
      ++found;
    }
    return found;
  };
  std::size_t found = line_feeds(data_ + pos_, data_ + end_, count);
  if (found == count || from_text_ || at_end_ || read_failed_) return found;
  // The unread bytes move to the start of the store, the reads go on behind.
  const std::size_t rest = end_ - pos_;
  if (!store_) store_.reset(new char[kStoreSize]);
  if (rest > 0) std::memmove(store_.get(), data_ + pos_, rest);
  data_ = store_.get();
  pos_ = 0;
  end_ = rest;
  while (found < count && end_ < kStoreSize) {
    const std::ptrdiff_t n = file_.read(store_.get() + end_, kStoreSize - end_);
    if (n <= 0) {
      (n < 0 ? read_failed_ : at_end_) = true;
      return found;
    }
    found += line_feeds(store_.get() + end_, store_.get() + end_ + n, count - found);
    end_ += static_cast<std::size_t>(n);
  }
  return found;
}

std::exception_ptr InputFile::read_lines(std::size_t count, std::size_t width, LineBlock& lines) {
  std::vector<std::uint64_t>& spans = lines.lines_;
  spans.clear();
  if (count == 0) return nullptr;
  // Room for the lines there are (a last one may lack its line feed).
  spans.reserve(std::min(count, gather(count) + 1));
  // The store holds at most 4 MiB, so offsets and lengths fit 32 bits (a
  // text of open_text is as long as it is: its lines start from where the
  // reading stands, so the offsets stay within this block).
  lines.base_ = data_ + pos_;
  const std::size_t first = pos_;
  bool mark = false;
  while (spans.size() < count && pos_ < end_ && pos_ - first < (std::size_t{1} << 31)) {
    const char* start = data_ + pos_;
    const std::size_t left = std::min(end_ - pos_, std::size_t{1} << 30);
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', left));
    // A line without a line feed is whole only at the end of the data.
    if (lf == nullptr && !((from_text_ || at_end_) && left == end_ - pos_)) break;
    const std::size_t n = lf ? static_cast<std::size_t>(lf - start) : left;
    const bool cr_before_lf = lf != nullptr && n > 0 && start[n - 1] == '\r';
    if (n - (cr_before_lf ? 1 : 0) == 1 && start[0] == kEndOfFileMark) {
      mark = true;
      break;
    }
    spans.push_back((static_cast<std::uint64_t>(pos_ - first) << 32) | (static_cast<std::uint64_t>(n) << 1) |
                    (lf != nullptr ? 1u : 0u));
    pos_ += lf ? n + 1 : n;
    ++lines_read_;
  }
  if (spans.size() == count) return nullptr;
  const bool room_left = mark || ((from_text_ || at_end_ || read_failed_) && pos_ - first < (std::size_t{1} << 31));
  if (!room_left && !spans.empty()) return nullptr;  // the rest on the next call
  try {
    if (!room_left) {
      // One line longer than the store: read_line keeps its first `width`
      // characters, the form fit_line gives back unchanged.
      read_line(width, long_line_);
      lines.base_ = long_line_.data();
      spans.push_back(static_cast<std::uint64_t>(long_line_.size()) << 1);
      return nullptr;
    }
    // The next line cannot be read whole: read_line raises its error.
    std::string text;
    read_line(width, text);
  } catch (...) {
    return std::current_exception();
  }
  throw std::logic_error("InputFile::read_lines: a line that could be read was left unread");
}

// ---- OutputFile ----

OutputFile::~OutputFile() {
  if (!file_.is_open()) return;
  try {
    flush();
  } catch (const FatalIoError&) {
    // Already failing: the first error is the one reported.
  }
  if (replacing_ && file_.is_regular()) file_.end_replacing();
  file_.close();
}

int OutputFile::open(const std::string& name, int unit) {
  unit_ = unit;
  path_ = full_path(name);
  return file_.open_for_writing(name) == platform::OpenResult::opened ? 0 : 30;
}

void OutputFile::write(std::string_view lines) {
  if (pending_.empty() && lines.size() >= kFlushSize) {
    if (file_.is_open()) put(lines);
    return;
  }
  pending_.append(lines);
  if (pending_.size() >= kFlushSize) flush();
}

void OutputFile::flush() {
  if (!file_.is_open() || pending_.empty()) return;
  try {
    put(pending_);
  } catch (...) {
    pending_.clear();
    throw;
  }
  pending_.clear();
}

void OutputFile::prepare() {
  if (replacing_ || !file_.is_open()) return;
  cut_failed_ = file_.is_regular() && !file_.begin_replacing();
  replacing_ = true;
}

// The first bytes written replace whatever the file held before; after a
// failed write the file ends at the last byte that reached it.
void OutputFile::put(std::string_view bytes) {
  prepare();
  if (cut_failed_) throw write_failure(unit_, path_);
  if (!file_.write(bytes.data(), bytes.size())) {
    if (file_.is_regular()) file_.end_replacing();
    throw write_failure(unit_, path_);
  }
}

void OutputFile::close() {
  if (!file_.is_open()) return;
  try {
    flush();
  } catch (...) {
    file_.close();
    throw;
  }
  if (replacing_ && file_.is_regular() && !file_.end_replacing()) {
    file_.close();
    throw write_failure(unit_, path_);
  }
  if (!file_.close()) throw write_failure(unit_, path_);
}

// ---- console ----

void read_console_line(std::istream& in, std::size_t width, std::string& text) {
  std::streambuf* buf = in.rdbuf();
  text.assign(width, ' ');
  std::size_t stored = 0;
  std::size_t length = 0;
  char last = 0;
  bool line_feed = false;
  for (;;) {
    const int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      if (length == 0) throw end_of_file(kUnitConsoleIn, kStandardInput);
      break;
    }
    if (c == '\n') {
      line_feed = true;
      break;
    }
    last = static_cast<char>(c);
    if (stored < width) text[stored++] = last;
    ++length;
  }
  finish_line(text, stored, length, line_feed && last == '\r');
  if (is_end_of_file_mark(text, length, line_feed && last == '\r')) {
    throw end_of_file(kUnitConsoleIn, kStandardInput);
  }
}

void read_console_text(std::istream& in, std::string& text) {
  std::streambuf* buf = in.rdbuf();
  text.clear();
  bool line_feed = false;
  for (;;) {
    const int c = buf ? buf->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      if (text.empty()) throw end_of_file(kUnitConsoleIn, kStandardInput);
      break;
    }
    if (c == '\n') {
      line_feed = true;
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  const bool cr_before_lf = line_feed && !text.empty() && text.back() == '\r';
  if (is_end_of_file_mark(text, text.size(), cr_before_lf)) {
    throw end_of_file(kUnitConsoleIn, kStandardInput);
  }
  if (cr_before_lf) text.pop_back();
}

}  // namespace rillmark::textio
