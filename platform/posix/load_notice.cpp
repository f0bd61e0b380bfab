// Load and unload notice of the shared library on ELF systems: the same entry
// routine that the Windows loader calls, with reason 1 when the library is
// loaded into a process and reason 0 when it is unloaded.
#include "platform/platform.h"

__attribute__((constructor)) static void kavo_library_loaded() { DllMain(nullptr, 1, nullptr); }

__attribute__((destructor)) static void kavo_library_unloaded() { DllMain(nullptr, 0, nullptr); }
