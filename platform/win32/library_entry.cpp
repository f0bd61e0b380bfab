// The bridge from the loader's DllMain (dll_main.cpp) to the library's entry
// routine of the same name.
#include "platform/platform.h"

int32_t platform_library_entry(void* instance, uint32_t reason, void* reserved)
{
    return DllMain(instance, reason, reserved);
}
