#include "textio/platform_file.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#if RILLMARK_POSIX_FILES
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rillmark::textio::platform {
namespace fs = std::filesystem;

#if RILLMARK_POSIX_FILES

bool operator==(const FileId& a, const FileId& b) { return a.device == b.device && a.inode == b.inode; }

std::string current_folder() {
  std::vector<char> cwd(4096);
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) return "";
    cwd.resize(cwd.size() * 2);
  }
  return std::string(cwd.data());
}

bool is_absolute_name(const std::string& name) { return !name.empty() && name[0] == '/'; }

char folder_separator() { return '/'; }

namespace {

FileId id_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}};
}

}  // namespace

SystemFile::~SystemFile() { close(); }

bool SystemFile::is_open() const { return descriptor_ >= 0; }

OpenResult SystemFile::open_for_reading(const std::string& name) {
  descriptor_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) return (errno == ENOENT || errno == ENOTDIR) ? OpenResult::missing : OpenResult::refused;
  struct stat st {};
  if (fstat(descriptor_, &st) != 0 || S_ISDIR(st.st_mode)) {
    close();
    return OpenResult::refused;
  }
  id_ = id_of(st);
  regular_ = S_ISREG(st.st_mode);
  return OpenResult::opened;
}

OpenResult SystemFile::open_for_writing(const std::string& name) {
  descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor_ < 0) return errno == ENOENT ? OpenResult::missing : OpenResult::refused;
  struct stat st {};
  if (fstat(descriptor_, &st) != 0) {
    close();
    return OpenResult::refused;
  }
  id_ = id_of(st);
  regular_ = S_ISREG(st.st_mode);
  return OpenResult::opened;
}

std::ptrdiff_t SystemFile::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(descriptor_, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool SystemFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(descriptor_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Cut to nothing before the first write, as the standard form does: a run
// stopped from outside while writing (a kill, a power cut) leaves a file
// that ends short, never the new bytes followed by an old run's tail, which
// would read as a whole report. (Writing over the old bytes and cutting at
// the end saved about 1 ms a file of 1.4 MB, the system freeing and
// allocating again every cached block.)
bool SystemFile::begin_replacing() { return ftruncate(descriptor_, 0) == 0; }

bool SystemFile::end_replacing() { return true; }

bool SystemFile::close() {
  if (descriptor_ < 0) return true;
  const int fd = descriptor_;
  descriptor_ = -1;
  return ::close(fd) == 0;
}

#else

// Names go to the C library as bytes, as the program was given them; on
// Windows that is the ANSI code page, so names outside it cannot be opened.

bool operator==(const FileId& a, const FileId& b) {
  std::error_code ec;
  return !a.name.empty() && !b.name.empty() && fs::equivalent(fs::path(a.name), fs::path(b.name), ec) && !ec;
}

std::string current_folder() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ec ? std::string() : cwd.string();
}

bool is_absolute_name(const std::string& name) { return fs::path(name).is_absolute(); }

char folder_separator() { return static_cast<char>(fs::path::preferred_separator); }

namespace {

// The absolute name of a file just opened, and whether it is a regular
// file. Looked up by name: the standard library has no status of an open
// stream.
void describe(const std::string& name, FileId& id, bool& regular) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fs::path(name), ec);
  id = {0, 0, ec ? name : absolute.string()};
  regular = fs::is_regular_file(fs::status(fs::path(name), ec));
}

// No buffer in the stream: each read and write goes to the system at once,
// as the callers' blocks do under POSIX, so a full device fails at the same
// write.
std::FILE* unbuffered(std::FILE* stream) {
  if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

}  // namespace

SystemFile::~SystemFile() { close(); }

bool SystemFile::is_open() const { return stream_ != nullptr; }

// A name that does not lead to anything is missing, one that leads to a
// folder refused, as POSIX reports them; the look-up comes before the open,
// so a file removed in between is refused rather than missing.
OpenResult SystemFile::open_for_reading(const std::string& name) {
  std::error_code ec;
  const fs::file_type type = fs::status(fs::path(name), ec).type();
  if (type == fs::file_type::not_found) return OpenResult::missing;
  if (type == fs::file_type::directory) return OpenResult::refused;
  stream_ = unbuffered(std::fopen(name.c_str(), "rb"));
  if (stream_ == nullptr) return OpenResult::refused;
  describe(name, id_, regular_);
  return OpenResult::opened;
}

// Opened for appending, which creates the file and keeps what it holds;
// begin_replacing() then cuts it by name, after which appending writes
// from the start. A folder on the way that is missing shows as a failed open like
// any other (refused): the C library does not say why it failed.
OpenResult SystemFile::open_for_writing(const std::string& name) {
  stream_ = unbuffered(std::fopen(name.c_str(), "ab"));
  if (stream_ == nullptr) return OpenResult::refused;
  describe(name, id_, regular_);
  return OpenResult::opened;
}

std::ptrdiff_t SystemFile::read(char* buffer, std::size_t size) {
  const std::size_t n = std::fread(buffer, 1, size, stream_);
  if (n > 0) return static_cast<std::ptrdiff_t>(n);
  return std::ferror(stream_) ? -1 : 0;
}

bool SystemFile::write(const char* data, std::size_t size) {
  return std::fwrite(data, 1, size, stream_) == size && std::fflush(stream_) == 0;
}

// A stream opened for appending cannot write over the old bytes: the file
// is cut to nothing first, by name.
bool SystemFile::begin_replacing() {
  std::error_code ec;
  fs::resize_file(fs::path(id_.name), 0, ec);
  return !ec;
}

bool SystemFile::end_replacing() { return true; }

bool SystemFile::close() {
  if (stream_ == nullptr) return true;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  return std::fclose(stream) == 0;
}

#endif

}  // namespace rillmark::textio::platform
