// The library's entry routine: the trace log is open from process attach to
// process detach; nothing else of the library runs at load time.
#include "platform/platform.h"
#include "printer/trace.h"

namespace {
constexpr uint32_t kProcessDetach = 0;
constexpr uint32_t kProcessAttach = 1;
}  // namespace

int32_t DllMain(void* /*instance*/, uint32_t reason, void* /*reserved*/)
{
    if (reason == kProcessAttach) {
        trace_open("printer_log.txt");
        trace_line("*Process attach.\r\n");
    } else if (reason == kProcessDetach) {
        // "deattach": the system's own spelling, not to be corrected.
        trace_line("*Process deattach.\r\n");
        trace_close();
    }
    return 1;
}
