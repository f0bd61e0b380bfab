// What the Windows build does not have yet: the port library's Windows
// transports (Winsock, COM ports, files, USB printers) and the GDI+ image
// decoder. A test that needs one of them begins with its macro, which on
// Windows skips the test and says why, and elsewhere does nothing. Once a
// piece is built, its macro becomes a no-op here and its tests run.
#ifndef KAVO_TESTS_WINDOWS_PENDING_H
#define KAVO_TESTS_WINDOWS_PENDING_H

#include <gtest/gtest.h>

#if defined(_WIN32)
#define KAVO_NEEDS_PORT_TRANSPORTS() GTEST_SKIP() << "needs the port library's Windows transports, not built yet"
#define KAVO_NEEDS_IMAGE_DECODER() GTEST_SKIP() << "needs the Windows image decoder (GDI+), not built yet"
#else
#define KAVO_NEEDS_PORT_TRANSPORTS() static_cast<void>(0)
#define KAVO_NEEDS_IMAGE_DECODER() static_cast<void>(0)
#endif

#endif  // KAVO_TESTS_WINDOWS_PENDING_H
