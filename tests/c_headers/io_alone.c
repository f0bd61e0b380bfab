/* kavo_io.h compiles alone as C99; the record and both entry points are used
 * so that the C compiler checks their declarations. */
#include "kavo_io.h"

int32_t c_header_io_alone(const char* settings)
{
    IoPort* port = 0;
    int32_t r = kavo_io_port_creator(&port, settings);
    if (r != 0) return r;
    r = port->open(port);
    if (r == 0) r = port->close(port);
    kavo_io_port_destroy(port);
    return r;
}
