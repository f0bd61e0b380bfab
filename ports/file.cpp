// file:PATH: an existing file or device node (for example /dev/usb/lp0). Writes go to its end, so a file
// keeps what it held; reads take what the node gives (at the end of a regular file a read ends at once, as
// nothing more will come). A node that may only be written is opened for writing
// alone, and its reads fail. The file is never created: a missing device node is an open failure, not a new
// file that would swallow the print data.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "port.h"

namespace {

int32_t file_open(PortState* st)
{
    const int flags = O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    bool readable = true;
    int fd = open(st->settings.path, O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        readable = false;
        fd = open(st->settings.path, O_WRONLY | flags);
    }
    if (fd < 0) return KAVO_IO_E_OPEN_FAILED;
    st->fd = fd;
    st->fd_is_socket = false;
    st->readable = readable;
    st->eof_is_silence = true;
    return KAVO_IO_OK;
}

}  // namespace

const PortTransport port_file_transport = port_fd_transport("file", file_open);
