// juncheng-xls: reads the first sheet of an .xls workbook with FreeXL for the workbook reader.
// FreeXL reads past its buffers on some damaged files, so it runs here, in a process started
// afresh (not a fork of the threaded program): it holds only its output pipe and the standard
// descriptors, and limits on its memory and CPU time, so whatever a file does to FreeXL, it
// reaches neither the program's database connections nor its memory.
//
//   juncheng-xls FILE COLUMNS   records on standard output (shell/core/xlsrecords.h)
//   juncheng-xls --report       the descriptors it holds and its limits, as text (tests)

#include "shell/core/xlsrecords.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <freexl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace shell::xls;

namespace {

// Whatever the starter left open past the standard three is closed before a file is read.
void closeInherited()
{
    if (::close_range(3, ~0U, 0) == 0)
        return;
    const long most = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (most > 0 ? most : 1024); ++fd)
        ::close(int(fd));
}

void limit(int resource, rlim_t value)
{
    rlimit r{value, value};
    ::setrlimit(resource, &r);
}

void applyLimits()
{
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for itself: no limit under it.
    limit(RLIMIT_AS, rlim_t(kAddressSpace));
#endif
    limit(RLIMIT_CPU, rlim_t(kCpuSeconds));
    limit(RLIMIT_CORE, 0);   // a crash leaves no copy of the file's contents behind
}

class Out {
public:
    ~Out() { flush(); }
    void put(const void *data, size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), size);
        if (m_buffer.size() > 32768)
            flush();
    }
    template <class T> void value(T v) { put(&v, sizeof v); }
    void flush()
    {
        const char *p = m_buffer.data();
        size_t left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(1, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= size_t(n);
        }
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};

int report()
{
    std::string fds;
    if (DIR *d = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(d);
        while (const dirent *e = ::readdir(d))
            if (e->d_name[0] != '.' && std::atoi(e->d_name) != own)
                fds += std::string(fds.empty() ? "" : " ") + e->d_name;
        ::closedir(d);
    }
    rlimit as{}, cpu{};
    ::getrlimit(RLIMIT_AS, &as);
    ::getrlimit(RLIMIT_CPU, &cpu);
    std::printf("fds %s\nas %lld\ncpu %lld\n", fds.c_str(),
                as.rlim_cur == RLIM_INFINITY ? -1LL : (long long)as.rlim_cur,
                cpu.rlim_cur == RLIM_INFINITY ? -1LL : (long long)cpu.rlim_cur);
    std::fflush(stdout);
    return 0;
}

[[noreturn]] void readSheet(const char *file, int columns)
{
    Out out;
    auto end = [&](std::int32_t code, std::int32_t detail) {
        out.value<char>('E');
        out.value(code);
        out.value(detail);
        out.flush();
        ::_exit(0);   // FreeXL's leftovers go with the process
    };
    const void *handle = nullptr;
    const int opened = freexl_open(file, &handle);
    if (opened != FREEXL_OK)
        end(XlsOpenFailed, opened);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info == FREEXL_BIFF_OBFUSCATED)
        end(XlsLocked, 0);
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        end(XlsNoSheet, 0);
    unsigned int rows = 0;
    unsigned short sheetColumns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &sheetColumns) != FREEXL_OK)
        end(XlsBadSheet, 0);
    const unsigned short kept = (unsigned short)std::min<int>(sheetColumns, std::clamp(columns, 1, kMaxColumn));
    for (unsigned int r = 0; r < rows && r < unsigned(kMaxRow); ++r) {
        if (r % 256 == 255) {
            out.value<char>('P');
            out.value<std::int32_t>(std::int32_t(1000.0 * r / rows));
        }
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            double number = 0;
            const char *text = nullptr;
            switch (v.type) {
            case FREEXL_CELL_INT: number = v.value.int_value; break;
            case FREEXL_CELL_DOUBLE: number = v.value.double_value; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = v.value.text_value; break;
            default: continue;
            }
            if (v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE) {
                out.value<char>('N');
                out.value<std::uint32_t>(r);
                out.value<std::uint16_t>(c);
                out.value(number);
            } else if (text) {
                const std::uint32_t length = std::uint32_t(std::min<size_t>(std::strlen(text), 4 * size_t(kTextLimit)));
                out.value<char>('T');
                out.value<std::uint32_t>(r);
                out.value<std::uint16_t>(c);
                out.value(length);
                out.put(text, length);
            }
        }
    }
    freexl_close(handle);
    end(XlsRead, 0);
    ::_exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    closeInherited();
    applyLimits();
    if (argc == 2 && std::strcmp(argv[1], "--report") == 0)
        return report();
    if (argc != 3)
        return 2;
    readSheet(argv[1], std::atoi(argv[2]));
}
