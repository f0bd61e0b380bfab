// Tests that cannot run in the Windows build, each macro with its reason. A
// test that needs one of these begins with its macro, which on Windows skips
// the test and says why, and elsewhere does nothing.
//
// Not built yet: the port library's Windows transports (Winsock, COM ports,
// files, USB printers) and the GDI+ image decoder; once one is, its macro
// becomes a no-op here and its tests run. Not on Windows at all: the
// pseudo-terminals that stand in for a serial line.
#ifndef KAVO_TESTS_WINDOWS_SKIPS_H
#define KAVO_TESTS_WINDOWS_SKIPS_H

#include <gtest/gtest.h>

#if defined(_WIN32)
#define KAVO_NEEDS_PORT_TRANSPORTS() static_cast<void>(0)  // built: Winsock, COM ports, files, USB printers
#define KAVO_NEEDS_IMAGE_DECODER() GTEST_SKIP() << "needs the Windows image decoder (GDI+), not built yet"
#define KAVO_NEEDS_PSEUDO_TERMINAL() GTEST_SKIP() << "stands a pseudo-terminal in for a serial line; Windows has none"
#else
#define KAVO_NEEDS_PORT_TRANSPORTS() static_cast<void>(0)
#define KAVO_NEEDS_IMAGE_DECODER() static_cast<void>(0)
#define KAVO_NEEDS_PSEUDO_TERMINAL() static_cast<void>(0)
#endif

#endif  // KAVO_TESTS_WINDOWS_SKIPS_H
