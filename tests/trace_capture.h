// A trace log of the test's own: the test process moves into a fresh
// temporary directory and opens the log there, so that tests running in
// parallel never share a printer_log.txt.
#ifndef KAVO_TESTS_TRACE_CAPTURE_H
#define KAVO_TESTS_TRACE_CAPTURE_H

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "printer/trace.h"
#include "temp_dir.h"

class TraceCapture {
public:
    TraceCapture()
    {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) != nullptr) previous_ = here;
        dir_ = temp_dir_make("kavo-trace");
        if (!dir_.empty() && chdir(dir_.c_str()) == 0) trace_open("printer_log.txt");
    }
    ~TraceCapture()
    {
        trace_close();
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror("chdir");
        if (!dir_.empty()) {
            std::remove((dir_ + "/printer_log.txt").c_str());
            rmdir(dir_.c_str());
        }
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Everything written to the log so far.
    std::string log() const
    {
        std::ifstream in(dir_ + "/printer_log.txt", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The log written since the last call of take().
    std::string take()
    {
        std::string all = log();
        std::string fresh = all.substr(std::min(taken_, all.size()));
        taken_ = all.size();
        return fresh;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string previous_;
    std::string dir_;
    size_t taken_ = 0;
};

#endif  // KAVO_TESTS_TRACE_CAPTURE_H
