// The Windows error number of a failed open or read on POSIX, shared by the
// layer's two ways of opening a file by its path (the image decoders' and
// platform_file_open_read).
#ifndef KAVO_PLATFORM_POSIX_OPEN_ERROR_H
#define KAVO_PLATFORM_POSIX_OPEN_ERROR_H

#include <cstdint>

// ENOENT 2, ENOTDIR 3, EACCES, EPERM and EISDIR 5, ENOMEM 8, anything else 13.
uint32_t platform_open_error(int error);

#endif  // KAVO_PLATFORM_POSIX_OPEN_ERROR_H
