// Files a user names. Only regular files are read, so a directory, a device or a FIFO is named for what
// it is instead of being read as nothing or waited on for ever.
#pragma once
#include <cstdio>
#include <string>

// Opens a regular file that is not empty for reading, in binary or text mode. On failure returns nullptr
// and why: empty when no file has that name, otherwise ": " and what was wrong, for the caller's message.
FILE* OpenRegularFile(const char* path, bool binary, std::string& why);
