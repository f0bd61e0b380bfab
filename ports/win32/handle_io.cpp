/*
 * Runs each overlapped read or write as start, wait and collect. port_handle_transfer keeps the
 * OVERLAPPED on its own stack, which works because port_handle_finish returns only once the
 * operation is over. Operations on a port share the one event from port_handle_adopt, so they must
 * run one at a time.
 */
#include "handle_io.h"

#include <cwchar>

bool port_handle_path(const char* path, const wchar_t* prefix, wchar_t* out, size_t capacity)
{
    const size_t prefix_length = wcslen(prefix);
    // Equality fails too: a room of 0 would make MultiByteToWideChar return the size it needs, a
    // positive count, and write nothing.
    if (prefix_length >= capacity) return false;
    wmemcpy(out, prefix, prefix_length);
    const int room = static_cast<int>(capacity - prefix_length);
    // -1: the terminating NUL comes along.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, out + prefix_length, room) > 0;
}

int32_t port_handle_adopt(PortState* st, HANDLE handle)
{
    // Manual reset: each operation resets it as it starts (ReadFile and WriteFile do so themselves).
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        CloseHandle(handle);
        return KAVO_IO_E_OPEN_FAILED;
    }
    st->handle = handle;
    st->event = event;
    return KAVO_IO_OK;
}

void port_handle_close(PortState* st)
{
    if (st->handle != nullptr) CloseHandle(st->handle);
    if (st->event != nullptr) CloseHandle(st->event);
    // Cleared so that a second close does nothing.
    st->handle = nullptr;
    st->event = nullptr;
}

DWORD port_handle_finish(PortState* st, OVERLAPPED* ov, BOOL started, int64_t deadline, uint32_t* moved)
{
    *moved = 0;
    DWORD error = started ? ERROR_SUCCESS : GetLastError();
    if (!started && error != ERROR_IO_PENDING) return error;
    if (error == ERROR_IO_PENDING) {
        DWORD waited;
        do {
            waited = WaitForSingleObject(ov->hEvent, static_cast<DWORD>(port_wait_ms(deadline)));
        } while (waited == WAIT_TIMEOUT && port_wait_ms(deadline) > 0);
        // The operation may still complete before the cancel reaches it; its real result is then
        // collected below.
        if (waited != WAIT_OBJECT_0) CancelIoEx(st->handle, ov);
    }
    // Waits for the end of a cancelled operation too; a completed one is collected at once.
    DWORD count = 0;
    error = GetOverlappedResult(st->handle, ov, &count, TRUE) ? ERROR_SUCCESS : GetLastError();
    *moved = count;
    return error == ERROR_OPERATION_ABORTED ? ERROR_SUCCESS : error;
}

DWORD port_handle_transfer(PortState* st, bool writing, void* buffer, uint32_t length, uint64_t offset,
                           int64_t deadline, uint32_t* moved)
{
    OVERLAPPED ov{};
    // PORT_HANDLE_AT_END puts 0xFFFFFFFF in both halves, which WriteFile takes as an append.
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    ov.hEvent = st->event;
    // Of 100000 bytes, one call moves at most 65536; the caller sees the count in *moved.
    const DWORD n = length < PORT_HANDLE_PIECE ? length : PORT_HANDLE_PIECE;
    const BOOL started =
        writing ? WriteFile(st->handle, buffer, n, nullptr, &ov) : ReadFile(st->handle, buffer, n, nullptr, &ov);
    return port_handle_finish(st, &ov, started, deadline, moved);
}
