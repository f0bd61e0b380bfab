// The shared libraries export their C interface and nothing else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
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

bool is_interface_name(const std::string& name)
{
    return name.rfind("Mol", 0) == 0 || name.rfind("kavo_printer_", 0) == 0 || name == "GetIMGData" ||
           name == "FreeIMGData";
}

TEST(Exports, PrinterLibraryExportsOnlyItsInterface)
{
    const std::set<std::string> names = exported_names(KAVO_SHARED_LIBRARY);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(is_interface_name(name)) << name;

    TraceCapture directory;  // loading the library opens its trace log here
    void* library = dlopen(KAVO_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name :
         {"MolFormatErrorA", "MolFormatErrorW", "MolPrinterCreatorA", "MolPrinterCreatorS", "MolPrinterCreatorW",
          "MolPrinterDestroy", "MolPortOpenA", "MolPortOpenW", "MolPortClose", "MolWriteData", "MolReadData",
          "MolReadDataEOF", "MolDirectIO", "kavo_printer_directio"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    EXPECT_EQ(dlsym(library, "DllMain"), nullptr);
    EXPECT_EQ(dlsym(library, "trace_stream"), nullptr);
    dlclose(library);
}

TEST(Exports, PortLibraryExportsItsTwoEntryPoints)
{
    EXPECT_EQ(exported_names(KAVO_IO_LIBRARY), (std::set<std::string>{"kavo_io_port_creator", "kavo_io_port_destroy"}));
}

}  // namespace
