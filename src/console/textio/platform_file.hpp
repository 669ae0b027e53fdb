#pragma once
// The system's side of the run's files, in one place. On POSIX systems the
// files are opened, read and written by descriptor and told apart by device
// and inode; elsewhere, or with RILLMARK_PORTABLE=1 (the build option of
// the same name), by the C library's streams and std::filesystem. Both give
// the same bytes and the same error numbers for the same events; where the
// standard form can tell less, its definitions say what it does instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#if !defined(RILLMARK_PORTABLE) && (defined(__unix__) || defined(__APPLE__)) && __has_include(<unistd.h>)
#define RILLMARK_POSIX_FILES 1
#else
#define RILLMARK_POSIX_FILES 0
#endif

namespace rillmark::textio::platform {

// Which file a name led to when it was opened, to tell whether two names
// lead to the same file (another spelling, a symbolic or a hard link).
// POSIX: the device and inode of the open file. Standard form: the absolute
// name, compared by std::filesystem::equivalent when asked, which follows
// links and compares the system's own file ids (inodes, or NTFS file
// indexes) but looks at the names as they are then: a file renamed or
// replaced in between is not recognised.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string name;
};
bool operator==(const FileId& a, const FileId& b);

// The working directory, or "" when it cannot be read (removed, too long).
std::string current_folder();
// Whether a name is absolute, so that diagnostics show it as given.
bool is_absolute_name(const std::string& name);
// The character between a folder and a name in it.
char folder_separator();

enum class OpenResult {
  opened,
  missing,  // no such file, or a folder on the way is missing
  refused,  // there, but not to be opened this way (a folder, no permission)
};

// One open file, read or written in whole blocks, without a buffer of its
// own (the callers keep theirs). Closed by its destructor.
class SystemFile {
 public:
  SystemFile() = default;
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;
  ~SystemFile();

  // An existing file, for reading; a folder is refused.
  OpenResult open_for_reading(const std::string& name);
  // An existing file without cutting it (its contents stay until
  // truncate()), or a new one; for writing.
  OpenResult open_for_writing(const std::string& name);
  bool is_open() const;
  const FileId& id() const { return id_; }
  // A regular file, not a device, pipe or socket.
  bool is_regular() const { return regular_; }

  // Reads up to `size` bytes: the number read, 0 at the end of the data,
  // -1 on a failed read.
  std::ptrdiff_t read(char* buffer, std::size_t size);
  // Writes all `size` bytes; false on a failed write.
  bool write(const char* data, std::size_t size);
  // A regular file's old contents give way to the bytes written from now
  // on: begin_replacing() before the first write, end_replacing() after the
  // last one (or after a failed one), each false when it fails. The file is
  // cut to nothing first, so at any moment it holds the new bytes written
  // so far and nothing else.
  bool begin_replacing();
  bool end_replacing();
  // Closes; false when the system reports that pending data was lost.
  // Closing a closed file does nothing and succeeds.
  bool close();

 private:
#if RILLMARK_POSIX_FILES
  int descriptor_ = -1;
#else
  std::FILE* stream_ = nullptr;
#endif
  FileId id_;
  bool regular_ = false;
};

}  // namespace rillmark::textio::platform
