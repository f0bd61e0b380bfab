// Test support of the Winsock transport: the function that its lookup threads resolve host names with, so
// that a test can hold a lookup as an unreachable name server would.
#ifndef KAVO_PORTS_WIN32_SOCKET_H
#define KAVO_PORTS_WIN32_SOCKET_H

#include <winsock2.h>
#include <ws2tcpip.h>

// The signature of getaddrinfo.
using PortSocketResolver = int(WSAAPI*)(const char* host, const char* service, const addrinfo* hints,
                                        addrinfo** result);

// The function that lookups started from now on use (a lookup keeps the one it started with); null
// restores getaddrinfo. Returns the function it replaces.
PortSocketResolver port_socket_use_resolver(PortSocketResolver resolver);

#endif  // KAVO_PORTS_WIN32_SOCKET_H
