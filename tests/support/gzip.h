// Bytes in the gzip format (RFC 1952), as a server that compresses its
// replies sends them; the data go in stored deflate blocks, which every
// gzip reader takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zeltest {

inline std::uint32_t Crc32(const std::string& Data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : Data) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline std::string Gzip(const std::string& Data) {
  auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10);  // deflate, no name, unknown system
  std::size_t done = 0;
  do {
    std::size_t piece = std::min<std::size_t>(Data.size() - done, 0xFFFF);
    out += static_cast<char>(done + piece == Data.size() ? 1 : 0);  // the last block, stored
    le(out, static_cast<std::uint32_t>(piece), 2);
    le(out, static_cast<std::uint32_t>(~piece & 0xFFFF), 2);
    out.append(Data, done, piece);
    done += piece;
  } while (done < Data.size());
  le(out, Crc32(Data), 4);
  le(out, static_cast<std::uint32_t>(Data.size()), 4);
  return out;
}

}  // namespace zeltest
