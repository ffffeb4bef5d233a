#pragma once
// The 24-byte record of list.dat, little-endian: a length byte and 15 name bytes, then clicks and
// seconds as signed 32-bit numbers. The file is these records in table order, nothing else.

#include <array>
#include <vector>

#include "results.h"

namespace game {

constexpr int kRecordSize = 24;

// The record of an entry and back; names longer than 15 bytes are cut, a length byte beyond 15
// reads as 15.
std::array<unsigned char, kRecordSize> encodeRecord(const TBestRec& rec);
TBestRec decodeRecord(const unsigned char* bytes);

// The table's entries as the file's bytes.
std::vector<unsigned char> encodeTable(const BestTable& table);

} // namespace game
