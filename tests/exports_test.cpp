// The shared libraries export their C interface and nothing else, and the
// export list that the build makes the version script and the Windows
// module-definition file from is well formed and is the full table of the
// interface's exports (tests/fixtures/exports-all.txt).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "shared_library.h"
#include "trace_capture.h"

namespace {

#if defined(_WIN32)
// The exports of a DLL, name to ordinal, read from the export directory of
// its loaded image (loaded in a folder of its own, where its trace log goes);
// an export without a name appears as "#ordinal".
std::map<std::string, int> dll_exports(const char* path)
{
    std::map<std::string, int> exports;
    TraceCapture directory;
    HMODULE module = LoadLibraryA(path);
    EXPECT_NE(module, nullptr) << path << ": " << shared_library_error();
    if (module == nullptr) return exports;
    const auto* base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.Size != 0) {
        const auto* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
        const auto* functions = reinterpret_cast<const DWORD*>(base + dir->AddressOfFunctions);
        const auto* names = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
        const auto* indexes = reinterpret_cast<const WORD*>(base + dir->AddressOfNameOrdinals);
        std::set<DWORD> named;
        for (DWORD i = 0; i < dir->NumberOfNames; ++i) {
            exports[reinterpret_cast<const char*>(base + names[i])] = static_cast<int>(dir->Base + indexes[i]);
            named.insert(indexes[i]);
        }
        for (DWORD i = 0; i < dir->NumberOfFunctions; ++i) {
            if (functions[i] != 0 && named.count(i) == 0) exports["#" + std::to_string(dir->Base + i)] = 0;
        }
    }
    FreeLibrary(module);
    return exports;
}

std::set<std::string> exported_names(const std::string& library)
{
    std::set<std::string> names;
    for (const auto& row : dll_exports(library.c_str())) names.insert(row.first);
    return names;
}
#else
// The names of the defined dynamic symbols of a shared library.
std::set<std::string> exported_names(const std::string& library)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* nm = popen(command.c_str(), "r");
    if (nm == nullptr) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        std::string text(line);
        const size_t end = text.find_last_not_of("\r\n");
        const size_t start = text.find_last_of(' ', end);
        if (end != std::string::npos && start != std::string::npos) names.insert(text.substr(start + 1, end - start));
    }
    EXPECT_EQ(pclose(nm), 0) << command;
    return names;
}
#endif

// The rows of an export list: name to ordinal. Comment lines begin with #.
std::map<std::string, int> export_list(const std::string& path = KAVO_EXPORT_LIST)
{
    std::map<std::string, int> rows;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int ordinal = 0;
        std::string name, rest;
        EXPECT_TRUE(fields >> ordinal >> name) << line;
        EXPECT_FALSE(fields >> rest) << "more than an ordinal and a name: " << line;
        EXPECT_TRUE(rows.emplace(name, ordinal).second) << "listed twice: " << name;
    }
    return rows;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(Exports, ListGivesEveryExportItsOwnOrdinalInItsFamilysRange)
{
    const std::map<std::string, int> rows = export_list();
    ASSERT_FALSE(rows.empty());
    std::set<int> ordinals;
    // Detailed exports in the byte order of their names, as std::string
    // compares them, with rising ordinals.
    int previous_detailed = 67;
    for (const auto& [name, ordinal] : rows) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ordinals.insert(ordinal).second) << "ordinal " << ordinal << " given twice";
        if (starts_with(name, "kavo_printer_")) {
            EXPECT_GT(ordinal, previous_detailed);
            EXPECT_LE(ordinal, 127);
            previous_detailed = ordinal;
        } else if (starts_with(name, "Mol")) {
            EXPECT_TRUE((ordinal >= 1 && ordinal <= 55) || (ordinal >= 58 && ordinal <= 67)) << ordinal;
        } else if (name == "GetIMGData") {
            EXPECT_EQ(ordinal, 56);
        } else if (name == "FreeIMGData") {
            EXPECT_EQ(ordinal, 57);
        } else {
            ADD_FAILURE() << "not a name of the interface";
        }
    }
}

TEST(Exports, PrinterLibraryExportsExactlyTheListedNames)
{
    std::set<std::string> listed;
    for (const auto& row : export_list()) listed.insert(row.first);
    EXPECT_EQ(exported_names(KAVO_SHARED_LIBRARY), listed);

    TraceCapture directory;  // loading the library opens its trace log here
    void* library = shared_library_open(KAVO_SHARED_LIBRARY);
    ASSERT_NE(library, nullptr) << shared_library_error();
    for (const std::string& name : listed) EXPECT_NE(shared_library_function(library, name.c_str()), nullptr) << name;
    EXPECT_EQ(shared_library_function(library, "DllMain"), nullptr);
    EXPECT_EQ(shared_library_function(library, "trace_stream"), nullptr);
    shared_library_close(library);
}

#if defined(_WIN32)
// Each export of the DLL has the ordinal of its row, and the name and the
// ordinal reach the same function.
TEST(Exports, EveryExportOfTheDllHasItsListedOrdinal)
{
    const std::map<std::string, int> rows = export_list();
    EXPECT_EQ(dll_exports(KAVO_SHARED_LIBRARY), rows);
    TraceCapture directory;
    HMODULE library = LoadLibraryA(KAVO_SHARED_LIBRARY);
    ASSERT_NE(library, nullptr) << shared_library_error();
    for (const auto& [name, ordinal] : rows) {
        const FARPROC by_name = GetProcAddress(library, name.c_str());
        EXPECT_NE(by_name, nullptr) << name;
        EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)), by_name) << name << " @" << ordinal;
    }
    FreeLibrary(library);
}
#endif

// The full table of the interface: 127 exports, ordinals 1 to 127.
std::map<std::string, int> full_table() { return export_list(KAVO_SOURCE_DIR "/tests/fixtures/exports-all.txt"); }

TEST(Exports, FullTableGivesOrdinalsOneTo127)
{
    std::set<int> ordinals;
    for (const auto& row : full_table()) ordinals.insert(row.second);
    ASSERT_EQ(ordinals.size(), 127u);
    EXPECT_EQ(*ordinals.begin(), 1);
    EXPECT_EQ(*ordinals.rbegin(), 127);
}

// The list holds the whole table: each of the 127 exports at its ordinal.
TEST(Exports, ListIsTheFullTable) { EXPECT_EQ(export_list(), full_table()); }

}  // namespace
