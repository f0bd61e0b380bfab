// The trace log, its line kinds and dump format, the trace memory buffer and
// the entry routine that opens and closes the log.
#include "printer/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "shared_library.h"
#include "temp_dir.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Runs each test in a fresh directory of its own, since the log goes to the
// current directory, and leaves the log closed.
class TraceDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, getcwd(previous_, sizeof previous_));
        dir_ = temp_dir_make("kavo_trace");
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(0, chdir(dir_.c_str()));
    }
    void TearDown() override
    {
        trace_close();
        trace_stream = nullptr;  // also after a test that traced to standard output
        EXPECT_EQ(0, chdir(previous_));
        temp_dir_remove(dir_);
    }
    std::string log() const { return read_file(dir_ + "/printer_log.txt"); }

    char previous_[PATH_MAX] = {};
    std::string dir_;
};

struct DumpCase {
    std::string bytes;
    const char* text;
};

TEST(TraceDump, FormatsEveryByteWithATrailingBlank)
{
    const DumpCase cases[] = {
        {"", "[DUMP(0):].\r\n"},
        {std::string("\xff\x00", 2), "[DUMP(2):0xff 0x00 ].\r\n"},
        {"AB\n", "[DUMP(3):0x41 0x42 0x0a ].\r\n"},
    };
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.text);
        FILE* stream = std::tmpfile();
        ASSERT_NE(nullptr, stream);
        trace_dump(stream, reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<uint32_t>(c.bytes.size()));
        std::string written(64, '\0');
        std::rewind(stream);
        written.resize(std::fread(&written[0], 1, written.size(), stream));
        std::fclose(stream);
        EXPECT_EQ(c.text, written);
    }
    trace_dump(nullptr, reinterpret_cast<const uint8_t*>("x"), 1);  // no stream: nothing, no fault
}

TEST_F(TraceDir, LinesGoToTheFileByteForByte)
{
    trace_open("printer_log.txt");
    ASSERT_NE(nullptr, trace_stream);
    trace_line("+PortOpen(%s).\r\n", "socket://printer");
    trace_result("PortOpen", KAVO_OK);
    trace_result("PrinterPrintText", KAVO_E_BAD_HANDLE);
    const uint8_t bytes[] = {0x1b, 0x40};
    trace_dump(trace_stream, bytes, 2);
    // Each line is flushed at once: the file holds it before the log closes.
    EXPECT_EQ("+PortOpen(socket://printer).\r\n-PortOpen SUCCESS(0).\r\n-PrinterPrintText FAIL(-6)!\r\n"
              "[DUMP(2):0x1b 0x40 ].\r\n",
              log());
}

TEST_F(TraceDir, CallerTextIsNeverAFormat)
{
    trace_open("printer_log.txt");
    trace_line("\tPortSetting:%s.\r\n", "%s%n%x%%");
    EXPECT_EQ("\tPortSetting:%s%n%x%%.\r\n", log());
}

TEST_F(TraceDir, LongArgumentIsWrittenWhole)
{
    const std::string model(10000, 'M');
    trace_open("printer_log.txt");
    trace_line("+PrinterCreator(%s).\r\n", model.c_str());
    trace_line("*%s\r\n", trace_text(nullptr));
    EXPECT_EQ("+PrinterCreator(" + model + ").\r\n*(null)\r\n", log());
}

TEST_F(TraceDir, OpeningEmptiesTheFile)
{
    std::ofstream("printer_log.txt") << "old content\r\n";
    trace_open("printer_log.txt");
    trace_line("*first\r\n");
    trace_open("printer_log.txt");  // closes the open log first
    trace_line("*second\r\n");
    EXPECT_EQ("*second\r\n", log());
}

TEST_F(TraceDir, ClosedLogWritesNothing)
{
    trace_open("no/such/directory/printer_log.txt");
    EXPECT_EQ(nullptr, trace_stream);
    trace_line("*lost %d\r\n", 1);
    trace_result("Lost", 0);
    trace_dump(trace_stream, reinterpret_cast<const uint8_t*>("x"), 1);
    trace_open(nullptr);
    EXPECT_EQ(nullptr, trace_stream);

    trace_open("printer_log.txt");
    trace_close();
    EXPECT_EQ(nullptr, trace_stream);
    trace_line("*after close\r\n");
    EXPECT_EQ("", log());
}

TEST_F(TraceDir, StandardOutputIsNeverClosed)
{
    trace_open("stdout");
    EXPECT_EQ(stdout, trace_stream);
    trace_close();
    EXPECT_EQ(stdout, trace_stream);
    EXPECT_NE(EOF, std::fputs("", stdout));
    EXPECT_EQ(0, std::fflush(stdout));
    trace_open("printer_log.txt");  // leaves standard output open
    trace_line("*file\r\n");
    EXPECT_EQ(0, std::fflush(stdout));
    EXPECT_EQ("*file\r\n", log());
}

// The buffer only fills and nothing empties it, so the test starts from
// whatever an earlier run in this process left (none: the empty buffer).
TEST(TraceBuffer, FillsUpToItsSizeAndNeverPast)
{
    static uint8_t block[1024] = {};
    const int32_t used = trace_buffer_append(block, 0);
    ASSERT_GE(used, 0);
    ASSERT_LE(used, 1024);
    EXPECT_EQ(1024, trace_buffer_append(block, 1024 - used));
    EXPECT_EQ(1025, trace_buffer_append(block, 1));  // copies nothing
    EXPECT_EQ(1024, trace_buffer_append(block, 0));
    EXPECT_EQ(INT32_MAX, trace_buffer_append(block, INT32_MAX));  // no wrap into a small count
    EXPECT_EQ(KAVO_E_PARAM, trace_buffer_append(block, -1));
    EXPECT_EQ(KAVO_E_PARAM, trace_buffer_append(nullptr, 1));
}

TEST_F(TraceDir, EntryRoutineOpensAndClosesTheLog)
{
    EXPECT_EQ(1, DllMain(nullptr, 1, nullptr));
    EXPECT_EQ("*Process attach.\r\n", log());
    EXPECT_EQ(1, DllMain(nullptr, 2, nullptr));  // thread notices change nothing
    EXPECT_EQ(1, DllMain(nullptr, 3, nullptr));
    EXPECT_EQ(1, DllMain(nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, trace_stream);
    EXPECT_EQ("*Process attach.\r\n*Process deattach.\r\n", log());
    EXPECT_EQ(1, DllMain(nullptr, 1, nullptr));  // a second attach empties the file again
    EXPECT_EQ("*Process attach.\r\n", log());
}

TEST_F(TraceDir, WithoutALogFileTheLibraryStillWorks)
{
#if defined(_WIN32)
    // Windows keeps the current folder from being removed: a folder of the log's name stands in its way.
    ASSERT_TRUE(CreateDirectoryA("printer_log.txt", nullptr));
#else
    ASSERT_EQ(0, rmdir(dir_.c_str()));  // the current directory is gone: no file can be made
#endif
    EXPECT_EQ(1, DllMain(nullptr, 1, nullptr));
    EXPECT_EQ(nullptr, trace_stream);
    char buf[64] = {};
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(KAVO_E_IMAGE_SIZE, 9, buf, 0, sizeof buf));
    EXPECT_STREQ("Image size out of range. Please check image.", buf);
    EXPECT_EQ(1, DllMain(nullptr, 0, nullptr));
}

TEST_F(TraceDir, LoadingAndUnloadingTheSharedLibrary)
{
    std::ofstream("printer_log.txt") << "from an earlier run\r\n";
    void* library = shared_library_open(KAVO_SHARED_LIBRARY);
    ASSERT_NE(nullptr, library) << shared_library_error();
    EXPECT_EQ("*Process attach.\r\n", log());
    auto format = reinterpret_cast<int32_t (*)(int32_t, uint32_t, char*, uint32_t, uint32_t)>(
        shared_library_function(library, "MolFormatErrorA"));
    ASSERT_NE(nullptr, format);
    char buf[64] = {};
    EXPECT_EQ(KAVO_OK, format(KAVO_E_BAD_REPLY, 9, buf, 0, sizeof buf));
    EXPECT_STREQ("Printer Unknown Error!", buf);
    ASSERT_TRUE(shared_library_close(library));
    const std::string content = log();
    EXPECT_EQ(0u, content.find("*Process attach.\r\n"));
    const std::string last = "*Process deattach.\r\n";
    ASSERT_GE(content.size(), last.size());
    EXPECT_EQ(last, content.substr(content.size() - last.size()));
}

}  // namespace
