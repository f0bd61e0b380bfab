// serial:COM3, serial:\\.\COM10: a COM port through CreateFile and its DCB, with the line settings of the
// settings string (9600 8N1 without flow control by default) and no translation of any byte. A name
// without the \\.\ prefix gets it, so that COM10 and above open as COM1 does.
//
// The read time-outs make ReadFile return at once with what has arrived (ReadIntervalTimeout MAXDWORD, no
// total time-out); a read waits for the first byte with the overlapped operation until its deadline.
// Windows' own serial driver completes such a ReadFile at once even when nothing has arrived; Wine's keeps
// it pending until a byte comes. Both are covered: an empty completion waits for EV_RXCHAR. A write's
// total time-out is the settings' time-out, after which WriteFile ends with what went out.
#include "handle_io.h"

namespace {

int32_t serial_configure(HANDLE h, const PortSettings& s)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) return KAVO_IO_E_GET_ATTRIBUTES;
    uint32_t rate = 0;
    if (!port_baud_code(s.baud, &rate)) return KAVO_IO_E_BAUDRATE;
    dcb.BaudRate = rate;
    dcb.fBinary = TRUE;
    dcb.fParity = s.parity != PORT_PARITY_NONE;
    dcb.Parity = s.parity == PORT_PARITY_EVEN ? EVENPARITY : s.parity == PORT_PARITY_ODD ? ODDPARITY : NOPARITY;
    dcb.ByteSize = s.data_bits;
    dcb.StopBits = s.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    // As CLOCAL: the modem lines DSR and DCD hold nothing back.
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutxCtsFlow = s.flow == PORT_FLOW_RTSCTS;
    dcb.fRtsControl = s.flow == PORT_FLOW_RTSCTS ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = s.flow == PORT_FLOW_XONXOFF;
    dcb.fInX = s.flow == PORT_FLOW_XONXOFF;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    // Every byte as it came: no NUL dropped, no byte replaced on a parity error, no abort on a line error.
    dcb.fNull = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(h, &dcb)) return KAVO_IO_E_SET_ATTRIBUTES;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = s.timeout_ms;
    if (!SetCommTimeouts(h, &timeouts) || !SetCommMask(h, EV_RXCHAR)) return KAVO_IO_E_SET_ATTRIBUTES;
    // Bytes that came in before the port was opened belong to nobody's request.
    PurgeComm(h, PURGE_RXABORT | PURGE_RXCLEAR);
    return KAVO_IO_OK;
}

int32_t serial_open(PortState* st)
{
    wchar_t path[PORT_PATH_MAX + 8];
    const bool has_prefix = st->settings.path[0] == '\\' && st->settings.path[1] == '\\';
    if (!port_handle_path(st->settings.path, has_prefix ? L"" : L"\\\\.\\", path, sizeof path / sizeof path[0])) {
        return KAVO_IO_E_OPEN_FAILED;
    }
    const HANDLE h =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) return KAVO_IO_E_OPEN_FAILED;
    const int32_t r = serial_configure(h, st->settings);
    if (r != KAVO_IO_OK) {
        CloseHandle(h);
        return r;
    }
    st->readable = true;
    st->eof_is_silence = false;
    return port_handle_adopt(st, h);
}

int32_t serial_send(PortState* st, const uint8_t* data, uint32_t length, int64_t deadline, uint32_t* moved)
{
    const DWORD e = port_handle_transfer(st, true, const_cast<uint8_t*>(data), length, 0, deadline, moved);
    return e == ERROR_SUCCESS ? KAVO_IO_OK : KAVO_IO_E_WRITE_FAILED;
}

int32_t serial_write(PortState* st, const uint8_t* data, uint32_t length, uint32_t* written)
{
    return port_write_all(st, data, length, written, serial_send);
}

// Until a byte has come (or seems to have: the next read tells) or the deadline passes.
void serial_wait_for_byte(PortState* st, int64_t deadline)
{
    OVERLAPPED ov{};
    ov.hEvent = st->event;
    DWORD events = 0;
    const BOOL started = WaitCommEvent(st->handle, &events, &ov);
    // A byte that came between the read and the start of the wait may have set no event.
    COMSTAT status{};
    DWORD errors = 0;
    const bool arrived = ClearCommError(st->handle, &errors, &status) && status.cbInQue > 0;
    uint32_t unused = 0;
    port_handle_finish(st, &ov, started, arrived ? port_now_ms() : deadline, &unused);
}

int32_t serial_receive(PortState* st, uint8_t* buffer, uint32_t capacity, int64_t deadline, uint32_t* got)
{
    if (port_handle_transfer(st, false, buffer, capacity, 0, deadline, got) != ERROR_SUCCESS) {
        return KAVO_IO_E_READ_FAILED;
    }
    if (*got == 0 && port_wait_ms(deadline) > 0) serial_wait_for_byte(st, deadline);
    return KAVO_IO_OK;
}

int32_t serial_read(PortState* st, uint8_t* buffer, uint32_t capacity, uint32_t* received, bool wait)
{
    return port_read_some(st, buffer, capacity, received, wait, serial_receive);
}

}  // namespace

const PortTransport port_serial_transport = {
    .name = "serial",
    .open = serial_open,
    .close = port_handle_close,
    .write = serial_write,
    .read = serial_read,
};
