// Tests that cannot run in the Windows build, each macro with its reason. A
// test that needs one of these begins with its macro, which on Windows skips
// the test and says why, and elsewhere does nothing.
//
// Not on Windows at all: the pseudo-terminals that stand in for a serial line
// (the Windows serial tests use pairs of them joined outside Wine instead).
#ifndef KAVO_TESTS_WINDOWS_SKIPS_H
#define KAVO_TESTS_WINDOWS_SKIPS_H

#include <gtest/gtest.h>

#if defined(_WIN32)
#define KAVO_NEEDS_PSEUDO_TERMINAL() GTEST_SKIP() << "stands a pseudo-terminal in for a serial line; Windows has none"
#else
#define KAVO_NEEDS_PSEUDO_TERMINAL() static_cast<void>(0)
#endif

#endif  // KAVO_TESTS_WINDOWS_SKIPS_H
