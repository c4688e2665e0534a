// The POSIX side of the file layer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/files.h"
#include "console/platform.h"

FILE* OpenRegularFile(const char* path, bool binary, std::string& why) {
  why.clear();
  // Not blocking: opening a FIFO would wait for a writer.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file leaves why empty, which lets the caller tell it from a file that cannot be
    // opened.
    if (errno != ENOENT) why = std::string(": ") + std::strerror(errno);
    return nullptr;
  }
  struct stat status;
  // Asked of the open descriptor, not the path, so the file tested is the one that will be read.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = S_ISDIR(status.st_mode) ? ": a directory" : ": not a regular file";
    close(fd);
    return nullptr;
  }
  // Non-blocking mode was only for the open; reads go back to normal.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, binary ? "rb" : "r");
  // Once fdopen succeeds the stream owns the descriptor, so only this failure closes it directly.
  if (!file) {
    why = std::string(": ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return CheckNotEmpty(file, why);
}

std::string ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  // readlink writes no closing NUL, so the length comes from its result.
  std::string program(path, size_t(n));
  size_t slash = program.rfind('/');
  // /usr/bin/prog gives /usr/bin; a program directly in the root gives "/", not an empty text.
  return slash == std::string::npos ? "" : program.substr(0, slash == 0 ? 1 : slash);
}

void TextToUtf8(std::string&) {}

uint64_t OpenFileSize(FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 ? uint64_t(status.st_size) : 0;
}

namespace {

// One write may take only part of the bytes, so it goes on from where the last one stopped; a
// signal before any byte was written just repeats the call.
bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string Reason(int error) { return std::string(": ") + std::strerror(error); }

}  // namespace

bool BeginSave(SafeSave& save, const char* path, std::string& why) {
  save = SafeSave{};
  save.target = FileBehindLinks(path);
  struct stat status;
  bool exists = stat(save.target.c_str(), &status) == 0;
  // A target that does not exist yet is fine: the save creates it.
  if (!exists && errno != ENOENT) {
    why = Reason(errno);
    return false;
  }
  // Renaming over a device or a FIFO would replace it (as root, /dev/null).
  if (exists && !S_ISREG(status.st_mode)) {
    why = S_ISDIR(status.st_mode) ? ": a directory" : ": not a regular file";
    return false;
  }
  // Write permission for nobody marks a file read-only even for root, whom access() always lets write.
  if (exists && ((status.st_mode & 0222) == 0 || access(save.target.c_str(), W_OK) != 0)) {
    why = ": read-only";
    return false;
  }
  for (int attempt = 0; attempt < 100; attempt++) {
    save.temporary = TemporaryName(save.target);
    int fd = open(save.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL refuses a name already in use, even by a link, and the next attempt tries another.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      why = Reason(errno);
      return false;
    }
    // fchmod is not subject to the umask, unlike the 0666 above, which decides the mode of a new
    // target.
    if (exists) fchmod(fd, status.st_mode & 07777);  // the file keeps who may read it
    save.handle = fd;
    return true;
  }
  why = ": no free temporary name beside it";
  return false;
}

void SaveMore(SafeSave& save, const std::string& bytes) {
  // After the first failure later pieces are skipped, so the error kept is the one that began it.
  // EIO stands in when errno is zero, so the failure still counts.
  if (save.error == 0 && !WriteAll(int(save.handle), bytes)) save.error = errno != 0 ? errno : EIO;
}

bool FinishSave(SafeSave& save, std::string& why) {
  int fd = int(save.handle);
  save.handle = -1;
  // Closing can report a late write error, so it comes before the rename: the target is replaced
  // only once everything has succeeded.
  if (close(fd) != 0 && save.error == 0) save.error = errno;
  if (save.error == 0 && rename(save.temporary.c_str(), save.target.c_str()) == 0) return true;
  // Taken before unlink, which may change errno.
  if (save.error == 0) save.error = errno;
  unlink(save.temporary.c_str());
  why = Reason(save.error);
  return false;
}

void AbandonSave(SafeSave& save) {
  // The handle is -1 after a failed BeginSave and after FinishSave, so a call then does nothing.
  if (save.handle < 0) return;
  close(int(save.handle));
  save.handle = -1;
  unlink(save.temporary.c_str());
}
