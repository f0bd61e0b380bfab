// Loading a shared library at run time, as a program that loads the library
// does: dlopen on POSIX, LoadLibrary on Windows.
#ifndef KAVO_TESTS_SHARED_LIBRARY_H
#define KAVO_TESTS_SHARED_LIBRARY_H

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <string>

// The loaded library, or null (shared_library_error() says why).
inline void* shared_library_open(const char* path)
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(LoadLibraryA(path));
#else
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
}

// The address of the exported function `name`, or null.
inline void* shared_library_function(void* library, const char* name)
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

// True when the library was unloaded.
inline bool shared_library_close(void* library)
{
#if defined(_WIN32)
    return FreeLibrary(static_cast<HMODULE>(library)) != 0;
#else
    return dlclose(library) == 0;
#endif
}

inline std::string shared_library_error()
{
#if defined(_WIN32)
    return "error " + std::to_string(GetLastError());
#else
    const char* text = dlerror();
    return text != nullptr ? text : "";
#endif
}

#endif  // KAVO_TESTS_SHARED_LIBRARY_H
