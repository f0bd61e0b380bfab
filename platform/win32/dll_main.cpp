// The DLL's entry point, which the Windows loader calls with reasons 0 to 3:
// process detach, process attach, thread attach and thread detach. Each goes
// to the library's entry routine (printer/entry.cpp), which acts on the two
// process notices and ignores the thread notices. That routine is also named
// DllMain, with C++ linkage, and cannot be declared beside this one with C
// linkage; platform_library_entry (library_entry.cpp) calls it.
#include <windows.h>

#include <cstdint>

int32_t platform_library_entry(void* instance, uint32_t reason, void* reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    platform_library_entry(instance, static_cast<uint32_t>(reason), reserved);
    return TRUE;
}
