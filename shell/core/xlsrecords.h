#pragma once
// What the .xls helper (shell/tools/xlshelper.cpp, "juncheng-xls") writes to its pipe for
// the workbook reader: records of a kind byte and fixed-size values in the machine's order.
//   'P' int32 permille                      how far the sheet is read
//   'N' uint32 row, uint16 column, double   a number (row and column from 0)
//   'T' uint32 row, uint16 column, uint32 length, UTF-8 bytes
//   'E' int32 XlsEnd, int32 detail          the end (XlsRead when everything was read)
// Plain C++: the helper links FreeXL and nothing of Qt.

#include <cstdint>

namespace shell::xls {

enum XlsEnd : std::int32_t { XlsRead = 0, XlsOpenFailed = 1, XlsLocked = 2, XlsNoSheet = 3, XlsBadSheet = 4 };

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;
inline constexpr int kTextLimit = 32767;   // characters; a text record holds up to 4 bytes each

// What the helper may take: a damaged file cannot make FreeXL eat the machine.
inline constexpr std::uint64_t kAddressSpace = 2ULL * 1024 * 1024 * 1024;
inline constexpr std::uint64_t kCpuSeconds = 120;

} // namespace shell::xls
