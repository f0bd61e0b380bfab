/*
 * Creates and deletes scratch folders, with one implementation for Windows and one for POSIX. Both
 * report a failed creation as an empty path, and both removals ignore an empty path, so a caller
 * may pass on whatever creation returned. Failures during removal are not reported.
 */
#include "temp_dir.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdlib>

#if defined(_WIN32)

std::string temp_dir_make(const char* stem)
{
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) return std::string();
    // Shared by all calls in the process; the atomic increment gives concurrent threads different
    // numbers, and the process id separates processes.
    static volatile LONG made = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string path = std::string(base) + stem + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(InterlockedIncrement(&made));
        if (CreateDirectoryA(path.c_str(), nullptr)) return path;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return std::string();
}

void temp_dir_remove(const std::string& path)
{
    // An empty path would turn the search below into "\*", the root of the current drive.
    if (path.empty()) return;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..") continue;
            const std::string inner = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                temp_dir_remove(inner);
            } else {
                DeleteFileA(inner.c_str());
            }
        } while (FindNextFileA(search, &entry));
        // An open search handle would keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

#else

std::string temp_dir_make(const char* stem)
{
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable string.
    return mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
}

void temp_dir_remove(const std::string& path)
{
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
}

#endif
