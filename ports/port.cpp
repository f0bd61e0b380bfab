// The IoPort record and the two entry points. Every port object is one allocation holding the record and
// its state; the record's operations check their arguments and the open state here, once, and hand the
// work to the transport's table.
#include "port.h"

#include <cstddef>
#include <cstring>

#include "../platform/alloc.h"

// The printer library calls the operations by slot: open, close, write, read and poll_read are slots 4, 5,
// 10, 11 and 12, which are the byte offsets 16, 20, 40, 44 and 48 where pointers have 4 bytes.
static_assert(offsetof(IoPort, open) == 4 * sizeof(void*), "open is slot 4");
static_assert(offsetof(IoPort, close) == 5 * sizeof(void*), "close is slot 5");
static_assert(offsetof(IoPort, write) == 10 * sizeof(void*), "write is slot 10");
static_assert(offsetof(IoPort, read) == 11 * sizeof(void*), "read is slot 11");
static_assert(offsetof(IoPort, poll_read) == 12 * sizeof(void*), "poll_read is slot 12");
// The slot arithmetic above counts in units of a data pointer, so it holds only while function
// pointers have that same width.
static_assert(sizeof(kavo_io_open_fn) == sizeof(void*) && sizeof(kavo_io_read_fn) == sizeof(void*),
              "every slot is pointer-sized");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(IoPort, open) == 16, "open at byte 16");
static_assert(offsetof(IoPort, close) == 20, "close at byte 20");
static_assert(offsetof(IoPort, write) == 40, "write at byte 40");
static_assert(offsetof(IoPort, read) == 44, "read at byte 44");
static_assert(offsetof(IoPort, poll_read) == 48, "poll_read at byte 48");
#endif

namespace {

// The caller holds only the record's address; port_resolve casts it back to reach the state, and
// kavo_io_port_destroy casts it back to free both in one call.
struct PortObject {
    IoPort record;  // first, so that the record's address is the object's
    PortState state;
};

// Indexed by PortKind.
const PortTransport* const port_transports[] = {&port_socket_transport, &port_serial_transport, &port_usb_transport,
                                                &port_file_transport};
static_assert(PORT_KIND_SOCKET == 0 && PORT_KIND_SERIAL == 1 && PORT_KIND_USB == 2 && PORT_KIND_FILE == 3,
              "port_transports follows PortKind");

// The state and transport of a record that this library made; a null record, or one whose private slots
// were overwritten, is refused.
int32_t port_resolve(IoPort* port, PortState** st, const PortTransport** transport)
{
    // The checks read the record itself, so a non-null pointer must still lead to a live object.
    if (port == nullptr) return KAVO_IO_E_INVALID_HANDLE;
    PortObject* object = reinterpret_cast<PortObject*>(port);
    bool known = false;
    for (const PortTransport* t : port_transports) known = known || t == port->transport;
    // transport_state must point at the state inside this same object. A record copied by value to
    // another address is therefore refused: its slot still holds the address of the original's
    // state.
    if (!known || port->transport_state != &object->state) return KAVO_IO_E_INVALID_HANDLE;
    *st = &object->state;
    *transport = static_cast<const PortTransport*>(port->transport);
    return KAVO_IO_OK;
}

int32_t KAVO_IO_CALL port_op_open(IoPort* port)
{
    PortState* st;
    const PortTransport* t;
    const int32_t r = port_resolve(port, &st, &t);
    if (r != KAVO_IO_OK) return r;
    if (st->is_open) return KAVO_IO_E_ALREADY_OPEN;
    const int32_t opened = t->open(st);
    // A failed open leaves the port closed, so the caller may try again and a later close gives
    // KAVO_IO_E_NOT_OPEN.
    st->is_open = opened == KAVO_IO_OK;
    return opened;
}

int32_t KAVO_IO_CALL port_op_close(IoPort* port)
{
    PortState* st;
    const PortTransport* t;
    const int32_t r = port_resolve(port, &st, &t);
    if (r != KAVO_IO_OK) return r;
    // A second close is reported here and never reaches the transport. The object and its settings
    // outlive a close, so the port can be opened again.
    if (!st->is_open) return KAVO_IO_E_NOT_OPEN;
    t->close(st);
    st->is_open = false;
    return KAVO_IO_OK;
}

int32_t KAVO_IO_CALL port_op_write(IoPort* port, const uint8_t* data, uint32_t flags, uint32_t length,
                                   uint32_t* written)
{
    // Cleared before any check, so each refusal below reports 0 bytes.
    if (written != nullptr) *written = 0;
    PortState* st;
    const PortTransport* t;
    const int32_t r = port_resolve(port, &st, &t);
    if (r != KAVO_IO_OK) return r;
    if (flags != 0 || (data == nullptr && length > 0)) return KAVO_IO_E_PARAM;
    if (!st->is_open) return KAVO_IO_E_NOT_OPEN;
    // Tested after the open state: an empty write succeeds on an open port but gives
    // KAVO_IO_E_NOT_OPEN on a closed one. Transports rely on length > 0.
    if (length == 0) return KAVO_IO_OK;
    uint32_t sent = 0;
    const int32_t result = t->write(st, data, length, &sent);
    // The count is passed on after a failure too: if 300 of 1000 bytes went out before a time-out,
    // the caller gets the error together with 300.
    if (written != nullptr) *written = sent;
    return result;
}

int32_t port_read_common(IoPort* port, uint8_t* buffer, uint32_t flags, uint32_t capacity, uint32_t* received,
                         bool wait)
{
    if (received != nullptr) *received = 0;
    PortState* st;
    const PortTransport* t;
    const int32_t r = port_resolve(port, &st, &t);
    if (r != KAVO_IO_OK) return r;
    // Unlike the count of a write, received is required, since without it the caller could not
    // tell how much of the buffer is filled.
    if (flags != 0 || received == nullptr || (buffer == nullptr && capacity > 0)) return KAVO_IO_E_PARAM;
    if (!st->is_open) return KAVO_IO_E_NOT_OPEN;
    // A read of no bytes ends at once even when wait is true, so it cannot time out.
    if (capacity == 0) return KAVO_IO_OK;
    return t->read(st, buffer, capacity, received, wait);
}

int32_t KAVO_IO_CALL port_op_read(IoPort* port, uint8_t* buffer, uint32_t flags, uint32_t capacity, uint32_t* received)
{
    return port_read_common(port, buffer, flags, capacity, received, true);
}

int32_t KAVO_IO_CALL port_op_poll_read(IoPort* port, uint8_t* buffer, uint32_t flags, uint32_t capacity,
                                       uint32_t* received)
{
    return port_read_common(port, buffer, flags, capacity, received, false);
}

}  // namespace

// Builds a closed port; nothing is opened until the caller uses the open slot. *out is written
// only on success, so after a failure it keeps its old value.
extern "C" KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_creator(IoPort** out, const char* settings)
{
    if (out == nullptr) return KAVO_IO_E_PARAM;
    PortSettings parsed;
    const int32_t r = port_settings_parse(settings, &parsed);
    if (r != KAVO_IO_OK) return r;
    PortObject* object = static_cast<PortObject*>(kavo_alloc_zeroed(sizeof(PortObject)));
    if (object == nullptr) return KAVO_IO_E_NO_MEMORY;
    object->state.settings = parsed;
#if !defined(_WIN32)
    // 0 is a valid descriptor, and port_fd_close closes whatever is not negative, so the zeroed
    // field must be marked as empty.
    object->state.fd = -1;
#endif
    IoPort& record = object->record;
    // This slot and the next are the ones port_resolve compares; changing either later makes every
    // operation refuse the port.
    record.transport_state = &object->state;
    record.transport = port_transports[parsed.kind];
    record.open = port_op_open;
    record.close = port_op_close;
    record.write = port_op_write;
    record.read = port_op_read;
    record.poll_read = port_op_poll_read;
    *out = &record;
    return KAVO_IO_OK;
}

extern "C" KAVO_IO_API int32_t KAVO_IO_CALL kavo_io_port_destroy(IoPort* port)
{
    PortState* st;
    const PortTransport* t;
    const int32_t r = port_resolve(port, &st, &t);
    if (r != KAVO_IO_OK) return r;
    // An open port is closed first, because freeing the state would lose the only record of what
    // the transport holds.
    if (st->is_open) t->close(st);
    kavo_free(reinterpret_cast<PortObject*>(port));
    return KAVO_IO_OK;
}
