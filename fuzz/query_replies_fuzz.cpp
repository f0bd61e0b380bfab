// Feeds arbitrary printer replies through the queries: the printer state by
// every status method, the drawer, the version and the QR size, on a handle
// whose port is a fake that hands the reply out in chunks (one a read or a
// poll; a poll after the last chunk fails, so a read that waits for more ends
// at once) and fails its writes or reads where the input says. The queries'
// pauses are skipped.
//
// What is checked: results from the queries' own set; the state is 0, 1, 2, 4
// or 128 on success and 32 on failure, and last_state follows it; the
// drawer's, the version's and the size's outputs are written only on success
// (the version into exactly as many entries as the count asks for), and hold
// what their replies allow; what reaches the port is the query's requests in
// order, behind the bytes an earlier failed write left; and the job buffer
// ends empty once something was written, or else as it was.
//
// Input: model (1: Jaxo-1, Korvi-1, Bexo-1, Gurin-1, Korvi-2, unknown), query
// (1: state, drawer, version, QR size), flags (1: bit 0 the writes fail, bit 1
// the one-byte reads fail, bit 2 a null output, bit 3 two bytes wait in the job buffer),
// count (1, signed, the version's), chunk size (1, 0 for the whole reply in
// one), module size (1, the QR size query's), then the reply.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "kavo_printer.h"
#include "printer/handle.h"
#include "printer/phelper.h"
#include "printer/qr_pair.h"
#include "printer/queries.h"
#include "tests/fake_port.h"

namespace {

constexpr uint8_t kWritesFail = 0x01;
constexpr uint8_t kReadsFail = 0x02;
constexpr uint8_t kNullOutput = 0x04;
constexpr uint8_t kWaiting = 0x08;
constexpr uint32_t kUnset = 0xDEADBEEF;

struct Model {
    const char* name;
    const char* status_requests;  // what the state query sends
    const char* version_request;
    bool escpos;
};

const Model kModels[] = {
    {"Jaxo-1", "\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04", "\x1D\x49\x41", true},
    {"Korvi-1", "\x10\x04\x01", "\x1D\x49\x41", true},
    {"Bexo-1", "\x1B\x76", "\x1D\x49\x41", true},
    {"Gurin-1", "", "ZZZGETVERSION", false},
    {"Korvi-2", "\x10\x04\x01", "\x1D\x49\x41", true},
    {"unknown", "\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04", "\x1D\x49\x41", true},
};
constexpr size_t kModelCount = sizeof kModels / sizeof kModels[0];
PrinterHandle* handles[kModelCount] = {};

void no_pause(uint32_t) {}

bool is_state(uint32_t s) { return s == 0 || s == 1 || s == 2 || s == 4 || s == 128; }

bool is_query_result(int32_t r)
{
    return r == KAVO_OK || r == KAVO_E_PARAM || r == KAVO_E_MODEL_TYPE || r == KAVO_E_BAD_REPLY ||
           r == KAVO_E_IO_READ_TIMEOUT || r == KAVO_E_IO_READ_FAILED || r == KAVO_E_IO_WRITE_FAILED;
}

// The QR size request of "fuzz" at a module size: GS ( k fn 67, store, fn 82.
std::string qr_size_request(uint8_t module_size)
{
    return std::string("\x1D\x28\x6B\x03\x00\x31\x43", 7) + static_cast<char>(module_size) +
           std::string(
               "\x1D\x28\x6B\x07\x00\x31\x50\x30"
               "fuzz\x1D\x28\x6B\x03\x00\x31\x52\x30",
               20);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    query_set_sleep(no_pause);
    for (size_t i = 0; i < kModelCount; ++i) FUZZ_CHECK(MolPrinterCreatorA(&handles[i], kModels[i].name) == KAVO_OK);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const size_t model_index = in.take_u8() % kModelCount;
    const uint8_t query = in.take_u8() % 4;
    const uint8_t flags = in.take_u8();
    const int32_t count = static_cast<int8_t>(in.take_u8());
    const size_t chunk = in.take_u8();
    const uint8_t module_size = in.take_u8();
    const std::string reply(reinterpret_cast<const char*>(in.data), in.size);

    const Model& model = kModels[model_index];
    PrinterHandle* handle = handles[model_index];
    FakePort fake;
    for (size_t at = 0; at < reply.size(); at += chunk == 0 ? reply.size() : chunk)
        fake.chunks.push_back(reply.substr(at, chunk == 0 ? std::string::npos : chunk));
    fake.poll_failure = KAVO_E_IO_READ_FAILED;
    if (flags & kWritesFail) fake.write_result = KAVO_E_IO_WRITE_FAILED;
    if (flags & kReadsFail) fake.read_result = KAVO_E_IO_READ_FAILED;
    handle->port = &fake.io;
    handle->port_open = 1;
    PrinterHelper* phelper = handle->phelper;
    const std::string waiting = (flags & kWaiting) ? "AB" : "";
    std::memcpy(phelper->data, waiting.data(), waiting.size());
    phelper->length = static_cast<uint32_t>(waiting.size());
    const bool null_output = (flags & kNullOutput) != 0;

    int32_t r = KAVO_OK;
    std::string requests;
    if (query == 0) {
        uint32_t state = kUnset;
        r = kavo_printer_check_printer_state(handle, null_output ? nullptr : &state);
        requests = model.status_requests;
        if (null_output) {
            FUZZ_CHECK(r == KAVO_E_PARAM && state == kUnset);
        } else {
            FUZZ_CHECK(r == KAVO_OK ? is_state(state) : state == PRINTER_STATE_QUERY_FAILED);
            FUZZ_CHECK(handle->last_state == state);
        }
    } else if (query == 1) {
        uint32_t state = kUnset;
        r = kavo_printer_get_drawer_state(handle, null_output ? nullptr : &state);
        if (model.escpos) requests = "\x1D\x72\x02";
        if (r == KAVO_OK) {
            FUZZ_CHECK(state == (reply[0] == 1 ? 1u : 0u));
        } else {
            FUZZ_CHECK(state == kUnset);
        }
        if (null_output) FUZZ_CHECK(r == KAVO_E_PARAM);
    } else if (query == 2) {
        const size_t entries = static_cast<size_t>(std::clamp(count, 0, 3));
        uint32_t* version = new uint32_t[entries + 1];  // the entry past the count must stay as it is
        std::fill(version, version + entries + 1, kUnset);
        r = kavo_printer_get_printer_version(handle, null_output ? nullptr : version, count);
        requests = model.version_request;
        FUZZ_CHECK(version[entries] == kUnset);
        for (size_t i = 0; i < entries; ++i) {
            if (version[i] == kUnset) continue;
            FUZZ_CHECK(r == KAVO_OK);
            if (model.escpos) FUZZ_CHECK(version[i] < 255);
        }
        if (null_output) FUZZ_CHECK(r == KAVO_E_PARAM);
        delete[] version;
    } else {
        int64_t hdots = -1;
        int64_t vdots = -1;
        r = printer_get_qr_code_size(handle, "fuzz", 4, module_size, &hdots, &vdots);
        if (model.escpos) requests = qr_size_request(module_size);
        if (r == KAVO_OK) {
            FUZZ_CHECK(hdots >= 0 && hdots <= 0xFFFF && vdots >= 0 && vdots <= 2 * 0xFFFF);
        } else {
            FUZZ_CHECK(hdots == -1 && vdots == -1);
        }
    }
    FUZZ_CHECK(is_query_result(r));

    // What the port got: the waiting bytes and the requests, in order, as far as the query went.
    const std::string written = fake.all_written();
    const std::string expected = waiting + requests;
    FUZZ_CHECK(written.size() <= expected.size() && expected.compare(0, written.size(), written) == 0);
    const std::string job(reinterpret_cast<const char*>(phelper->data), phelper->length);
    FUZZ_CHECK(fake.writes.empty() ? job == waiting : job.empty());

    phelper->length = 0;
    handle->port = nullptr;
    handle->port_open = 0;
    return 0;
}
