// Checks of a Syzygy table file before the probing library sees it: the library reads the header
// without bounds and asserts on what it does not expect, so a file cut short or a header spoilt on
// the way would take the engine down at its first probe.
#pragma once
#include <cstdint>
#include <string>

// The material of a table name ("KQvKR"), white's pieces before the 'v'; false for any other name.
bool IsTableName(const std::string& name);

enum TableCheck {
  CHECK_AT_LOAD,  // the official files of 3 and 4 pieces whole, the index of files up to 64 MB
  CHECK_FULL,     // the index of every file, however large
  CHECK_LAYOUT,   // as for a file of no official set: the header and the index alone
};

// Why the file at path (UTF-8), named material, cannot be handed to the library, or "" when it can:
// its size, the official file's size, checksum and bytes where it is one, the header's fields against
// the material, the layout they make against the size, and the index's entries.
std::string TableFileFault(const std::string& path, const std::string& material, bool dtz, TableCheck check);
