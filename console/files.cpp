// What both sides of the file layer share.
#include "console/files.h"

#include "console/platform.h"

FILE* CheckNotEmpty(FILE* file, std::string& why) {
  int first = std::getc(file);
  if (first == EOF) {
    why = ": empty";
    std::fclose(file);
    return nullptr;
  }
  std::ungetc(first, file);
  return file;
}
