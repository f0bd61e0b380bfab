// file:PATH: an existing file or device, as on POSIX. Writes go to its end, so a file keeps what it held;
// reads take what the file gives, from its start (at the end of a file a read ends at once, as nothing
// more will come). Like an O_APPEND descriptor, a write moves the read position to the end. A file that
// may only be written is opened for writing alone, and its reads fail. The file is never created: a
// missing device is an open failure, not a new file that would swallow the print data.
#include "handle_io.h"

namespace {

int32_t file_open(PortState* st)
{
    wchar_t path[PORT_PATH_MAX + 1];
    if (!port_handle_path(st->settings.path, L"", path, sizeof path / sizeof path[0])) return KAVO_IO_E_OPEN_FAILED;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    bool readable = true;
    HANDLE h =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        readable = false;
        h = CreateFileW(path, GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) return KAVO_IO_E_OPEN_FAILED;
    st->readable = readable;
    st->eof_is_silence = true;
    st->is_disk_file = GetFileType(h) == FILE_TYPE_DISK;
    st->read_offset = 0;
    return port_handle_adopt(st, h);
}

int32_t file_send(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline, uint32_t* moved)
{
    const uint64_t offset = st->is_disk_file ? PORT_HANDLE_AT_END : 0;
    const DWORD e = port_handle_transfer(st, true, const_cast<uint8_t*>(data), length, offset, deadline, moved);
    return e == ERROR_SUCCESS ? KAVO_IO_OK : KAVO_IO_E_WRITE_FAILED;
}

int32_t file_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written)
{
    const int32_t r = port_write_all(st, data, length, written, file_send);
    LARGE_INTEGER size;
    if (st->is_disk_file && *written > 0 && GetFileSizeEx(st->handle, &size)) {
        st->read_offset = static_cast<uint64_t>(size.QuadPart);
    }
    return r;
}

int32_t file_receive(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got)
{
    const uint64_t offset = st->is_disk_file ? st->read_offset : 0;
    const DWORD e = port_handle_transfer(st, false, buffer, capacity, offset, deadline, got);
    // The end of a disk file, or of a pipe whose writer went away: nothing more yet.
    if (e == ERROR_HANDLE_EOF || e == ERROR_BROKEN_PIPE) return PORT_NOTHING_MORE;
    if (e != ERROR_SUCCESS) return KAVO_IO_E_READ_FAILED;
    st->read_offset += *got;
    // A read that completed with nothing is at the end, as read() giving 0 is.
    return *got == 0 && port_wait_ms(deadline) > 0 ? PORT_NOTHING_MORE : KAVO_IO_OK;
}

int32_t file_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait)
{
    *received = 0;
    if (!st->readable) return KAVO_IO_E_READ_FAILED;
    return port_read_some(st, buffer, capacity, received, wait, file_receive);
}

}  // namespace

const PortTransport port_file_transport = {
    .name = "file",
    .open = file_open,
    .close = port_handle_close,
    .write = file_write,
    .read = file_read,
};
