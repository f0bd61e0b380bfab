// Opening a file by its UTF-16 name for reading: CreateFileW with the sharing
// that fopen gives, then a C stream over the handle. The name goes to the
// system unchanged; the error is the system's own where the layer's contract
// names it, and 13 for every other.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

uint32_t fail(uint32_t code)
{
    SetLastError(code);
    return code;
}

uint32_t open_error(DWORD error)
{
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_ACCESS_DENIED:
        case ERROR_NOT_ENOUGH_MEMORY: return error;
        case ERROR_OUTOFMEMORY: return PLATFORM_ERROR_NOT_ENOUGH_MEMORY;
        default: return PLATFORM_ERROR_INVALID_DATA;
    }
}

}  // namespace

uint32_t platform_file_open_read(const kavo_wchar* path, std::FILE** out)
{
    if (path == nullptr || out == nullptr) return fail(PLATFORM_ERROR_INVALID_PARAMETER);
    if (path[0] == 0) return fail(PLATFORM_ERROR_FILE_NOT_FOUND);
    // A folder cannot be opened this way: the system refuses it with 5.
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail(open_error(GetLastError()));
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        return fail(PLATFORM_ERROR_INVALID_DATA);
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) {  // no stream left
        _close(fd);             // closes the handle too
        return fail(PLATFORM_ERROR_INVALID_DATA);
    }
    *out = file;
    return 0;
}
