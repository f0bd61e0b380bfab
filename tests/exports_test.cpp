// The shared libraries export their C interface and nothing else, and the
// export list that the build makes the version script from is well formed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "trace_capture.h"

namespace {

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

// The rows of the export list: name to ordinal. Comment lines begin with #.
std::map<std::string, int> export_list()
{
    std::map<std::string, int> rows;
    std::ifstream in(KAVO_EXPORT_LIST);
    EXPECT_TRUE(in.good()) << KAVO_EXPORT_LIST;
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
    void* library = dlopen(KAVO_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : listed) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    EXPECT_EQ(dlsym(library, "DllMain"), nullptr);
    EXPECT_EQ(dlsym(library, "trace_stream"), nullptr);
    dlclose(library);
}

TEST(Exports, PortLibraryExportsItsTwoEntryPoints)
{
    EXPECT_EQ(exported_names(KAVO_IO_LIBRARY), (std::set<std::string>{"kavo_io_port_creator", "kavo_io_port_destroy"}));
}

}  // namespace
