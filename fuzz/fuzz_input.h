// Shared helpers of the fuzz targets: a reader that takes fields from the
// front of the fuzzer's input (so that a seed file reads as "fields, then
// data"), and a check that aborts with a message, which libFuzzer reports as
// a crash and keeps the input of.
#ifndef KAVO_FUZZ_FUZZ_INPUT_H
#define KAVO_FUZZ_FUZZ_INPUT_H

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct FuzzInput {
    const uint8_t* data;
    size_t size;

    // Missing bytes read as 0, so a short input is still a complete case.
    uint8_t take_u8()
    {
        if (size == 0) return 0;
        uint8_t v = *data++;
        --size;
        return v;
    }

    uint16_t take_u16()
    {
        uint16_t lo = take_u8();
        return static_cast<uint16_t>(lo | (take_u8() << 8));
    }

    uint32_t take_u32()
    {
        uint32_t lo = take_u16();
        return lo | (static_cast<uint32_t>(take_u16()) << 16);
    }

    int32_t take_i32() { return static_cast<int32_t>(take_u32()); }
};

#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

// A heap copy of exactly n bytes (plus `extra` zero bytes), so that any read
// past it is caught by AddressSanitizer. Freed by the caller with delete[].
inline uint8_t* fuzz_copy(const uint8_t* data, size_t n, size_t extra = 0)
{
    uint8_t* copy = new uint8_t[n + extra];
    if (n != 0) std::memcpy(copy, data, n);
    if (extra != 0) std::memset(copy + n, 0, extra);
    return copy;
}

// The input as a file, for the functions that read one by path: one file
// for the whole run of a target, rewritten for every input and removed at
// exit. Returns its path in UTF-16.
inline char* fuzz_file_name()
{
    static char name[] = "/tmp/kavo-fuzz-XXXXXX";
    return name;
}

inline void fuzz_remove_file() { std::remove(fuzz_file_name()); }

inline const std::u16string& fuzz_write_file(const uint8_t* data, size_t size)
{
    static const std::u16string path = [] {
        const int fd = mkstemp(fuzz_file_name());
        FUZZ_CHECK(fd >= 0);
        close(fd);
        std::atexit(fuzz_remove_file);
        const std::string narrow(fuzz_file_name());
        return std::u16string(narrow.begin(), narrow.end());
    }();
    std::FILE* file = std::fopen(fuzz_file_name(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    return path;
}

#endif  // KAVO_FUZZ_FUZZ_INPUT_H
