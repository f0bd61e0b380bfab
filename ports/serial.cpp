// serial:DEVICE: a serial line through termios, in raw mode with the line settings of the settings string
// (9600 8N1 without flow control by default).
#include <errno.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "port.h"

namespace {

// The line settings on top of raw mode: no echo, no line editing, no translation of any byte.
int32_t serial_configure(int fd, const PortSettings& s)
{
    termios t;
    if (tcgetattr(fd, &t) != 0) return KAVO_IO_E_GET_ATTRIBUTES;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= s.data_bits == 7 ? CS7 : CS8;
    if (s.parity != PORT_PARITY_NONE) t.c_cflag |= PARENB;
    if (s.parity == PORT_PARITY_ODD) t.c_cflag |= PARODD;
    if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
#if defined(CRTSCTS)
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    if (s.flow == PORT_FLOW_RTSCTS) t.c_cflag |= CRTSCTS;
#endif
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (s.flow == PORT_FLOW_XONXOFF) t.c_iflag |= IXON | IXOFF;
    // The descriptor is non-blocking and the waits are poll()'s. VMIN 1 makes an empty read EAGAIN; with
    // VMIN 0 it would return 0, which is the end of the line (a hang-up).
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    uint32_t code = 0;
    if (!port_baud_code(s.baud, &code) || cfsetispeed(&t, static_cast<speed_t>(code)) != 0 ||
        cfsetospeed(&t, static_cast<speed_t>(code)) != 0) {
        return KAVO_IO_E_BAUDRATE;
    }
    if (tcsetattr(fd, TCSANOW, &t) != 0) return KAVO_IO_E_SET_ATTRIBUTES;
    // Bytes that came in before the port was opened belong to nobody's request.
    tcflush(fd, TCIFLUSH);
    return KAVO_IO_OK;
}

int32_t serial_open(PortState* st)
{
    const int fd = open(st->settings.path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return KAVO_IO_E_OPEN_FAILED;
    const int32_t r = serial_configure(fd, st->settings);
    if (r != KAVO_IO_OK) {
        close(fd);
        return r;
    }
    st->fd = fd;
    st->fd_is_socket = false;
    st->readable = true;
    st->eof_is_silence = false;
    return KAVO_IO_OK;
}

}  // namespace

const PortTransport port_serial_transport = port_fd_transport("serial", serial_open);
