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
    if (errno != ENOENT) why = std::string(": ") + std::strerror(errno);
    return nullptr;
  }
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    why = S_ISDIR(status.st_mode) ? ": a directory" : ": not a regular file";
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, binary ? "rb" : "r");
  if (!file) {
    why = std::string(": ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return CheckNotEmpty(file, why);
}
