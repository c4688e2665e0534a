// Files a user names. Only regular files are read, so a directory, a device or a FIFO is named for what
// it is instead of being read as nothing or waited on for ever; only regular files are replaced.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// Opens a regular file that is not empty for reading, in binary or text mode. On failure returns nullptr
// and why: empty when no file has that name, otherwise ": " and what was wrong, for the caller's message.
FILE* OpenRegularFile(const char* path, bool binary, std::string& why);
// Text from outside (a line of input, a settings file) as UTF-8: on Windows a text that is not valid
// UTF-8 is taken as the ANSI code page's, as programs there write it; elsewhere it stays as it is.
void TextToUtf8(std::string& text);
bool IsValidUtf8(const std::string& text);

// A path from a UTF-8 name, and a path's name in UTF-8: Windows's own names are UTF-16.
std::filesystem::path PathFromUtf8(const std::string& name);
std::string Utf8FromPath(const std::filesystem::path& path);

// The size of an open file in bytes, beyond 4 GB too.
uint64_t OpenFileSize(FILE* file);

// Replaces the file that path names (through symbolic links, the file they lead to) with bytes, whole or
// not at all: they go to a fresh file beside it, created exclusively so that nothing planted under its
// name is written through, which is then renamed over it. A read-only file, or one that is no regular
// file, is refused. On failure returns false and why: ": " and what was wrong.
bool SaveWholeFile(const char* path, const std::string& bytes, std::string& why);

// The folder of the running program, without a separator at its end; "" when the system does not say.
std::string ProgramFolder();

// The same save in pieces, for output made over a long time: BeginSave refuses the target or makes the
// fresh file at once, so that a target that cannot be written is named before the work starts.
struct SafeSave {
  std::string target;     // behind its links
  std::string temporary;  // the fresh file beside it
  intptr_t handle = -1;   // of the fresh file while it is open
  int error = 0;          // of the first write that failed; the save then fails
};
bool BeginSave(SafeSave& save, const char* path, std::string& why);
void SaveMore(SafeSave& save, const std::string& bytes);
// Closes the fresh file and renames it over the target; on failure removes it and says why.
bool FinishSave(SafeSave& save, std::string& why);
void AbandonSave(SafeSave& save);  // the target stays as it was
