// The overlapped I/O of the Windows handle transports (serial, file, usb). Every operation ends by its
// deadline: one still pending then is cancelled and waited for, so that nothing writes into a buffer after
// the call that lent it has returned.
#ifndef KAVO_PORTS_WIN32_HANDLE_IO_H
#define KAVO_PORTS_WIN32_HANDLE_IO_H

#include <windows.h>

#include "../port.h"

// A handle's transfer piece: a write goes out in pieces of at most this many bytes.
constexpr uint32_t PORT_HANDLE_PIECE = 64 * 1024;
// The offset that makes a write to a disk file go to the file's end.
constexpr uint64_t PORT_HANDLE_AT_END = ~static_cast<uint64_t>(0);

// The path of the settings string as UTF-16 for CreateFileW: the bytes are text in the ANSI code page (the
// printer library's W exports convert to it), as CreateFileA would take them; `prefix` goes in front. False
// when the bytes are no text of the code page.
bool port_handle_path(const char* path, const wchar_t* prefix, wchar_t* out, size_t capacity);

// Keeps `handle` (opened with FILE_FLAG_OVERLAPPED) in the state with the event of its operations.
// KAVO_IO_OK, or KAVO_IO_E_OPEN_FAILED with the handle closed when no event could be made.
int32_t port_handle_adopt(PortState* st, HANDLE handle);
// Closes the handle and its event.
void port_handle_close(PortState* st);

// Waits for an operation started on the state's handle with `ov` (`started`: the call that started it
// returned TRUE) until the deadline, cancels it if it is still pending then, and collects its result:
// ERROR_SUCCESS, also for an operation cut short at the deadline, or the operation's Windows error.
// *moved: the bytes it moved, also when cut short.
DWORD port_handle_finish(PortState* st, OVERLAPPED* ov, BOOL started, int64_t deadline, uint32_t* moved);

// One ReadFile (writing false) or WriteFile of at most PORT_HANDLE_PIECE bytes of buffer[0, length), at
// `offset` (of a disk file; ignored by other handles), ended by the deadline as port_handle_finish says.
DWORD port_handle_transfer(PortState* st, bool writing, void* buffer, uint32_t length, uint64_t offset,
                           int64_t deadline, uint32_t* moved);

#endif  // KAVO_PORTS_WIN32_HANDLE_IO_H
