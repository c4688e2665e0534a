// The official Syzygy files of 3 and 4 pieces: their sizes, the checksums their generator appended,
// and a fingerprint of all their other bytes, so that any of them spoilt is found at loading.
#pragma once
#include <cstdint>
#include <string>

struct OfficialTable {
  const char* name;  // "KQvK.rtbw"
  uint64_t size;
  const char* checksum;  // the last 16 bytes, in hex
  uint64_t fingerprint;  // FNV-1a of every byte before them
};

// nullptr for a file that is not one of them.
const OfficialTable* FindOfficialTable(const std::string& name);
