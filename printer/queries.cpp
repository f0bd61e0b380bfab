#include "printer/queries.h"

#include <atomic>

#include "encoders/encoder.h"
#include "platform/platform.h"
#include "printer/catalogue.h"

namespace {

// The pause of every query. Only tests put another one in place
// (query_set_sleep), from one thread while queries may run on others, so it
// is read and written atomically.
using QueryPause = void (*)(uint32_t ms);
std::atomic<QueryPause> query_pause{platform_sleep_ms};

// A decoding operation: the frame's room rule, as every operation of the
// group runs it, then one decoder with the model's printer_class.
template <typename Decoder, typename... Args>
int32_t query_decode(PrinterHelper* phelper, Decoder decoder, Args... args)
{
    const int32_t r = phelper_frame_reserve(phelper);
    return r != KAVO_OK ? r : decoder(phelper->printer_class, args...);
}

// A status exchange: the request, then one reply byte after the status wait.
template <typename Request>
int32_t query_status_byte(PrinterHandle* handle, Request request, uint8_t* reply)
{
    QueryStage stage;
    return printer_exchange(
        handle, QueryTiming{0, QUERY_STATUS_WAIT_MS}, request,
        [reply](PrinterHandle* h) { return query_read_byte(h, reply); }, &stage);
}

// Models named in the detail line of a status method: the first catalogue
// rows of three models that the method serves.
constexpr uint32_t QUERY_EOT4_MODELS[3] = {0x1001, 0x1002, 0x1003};
constexpr uint32_t QUERY_EOT1_MODELS[3] = {0x1541, 0x1562, 0x1721};

const char* query_model_name(uint32_t model_id)
{
    const ModelEntry* row = model_find_by_id(model_id);
    return row != nullptr ? row->model : "";
}

void query_trace_status(const uint32_t (&models)[3], uint32_t state)
{
    trace_line("\tget status(%s/%s/%s...):%d\r\n", query_model_name(models[0]), query_model_name(models[1]),
               query_model_name(models[2]), static_cast<int>(state));
}

// DLE EOT 1 to 4, one exchange each; the first condition found wins: cover
// open, offline, paper end, paper near end.
int32_t query_status_eot4(PrinterHandle* handle, uint32_t* state)
{
    uint8_t real_status[4] = {};
    for (uint8_t n = 1; n <= 4; ++n) {
        const int32_t r = query_status_byte(
            handle, [n](PrinterHelper* p) { return phelper_request_realtime_status(p, n); }, &real_status[n - 1]);
        if (r != KAVO_OK) return r;
    }
    StatusFlags flags{};
    const int32_t r = phelper_parse_realtime_statuses(handle->phelper, 0x0F, real_status, &flags);
    if (r == KAVO_OK) {
        *state = flags.cover_open       ? PRINTER_STATE_COVER_OPEN
                 : flags.offline        ? PRINTER_STATE_OFFLINE
                 : flags.paper_end      ? PRINTER_STATE_PAPER_END
                 : flags.paper_near_end ? PRINTER_STATE_PAPER_NEAR_END
                                        : 0;
        if (*state != 0) return KAVO_OK;
    }
    query_trace_status(QUERY_EOT4_MODELS, *state);
    return r;
}

// DLE EOT 1 once: offline or not.
int32_t query_status_eot1(PrinterHandle* handle, uint32_t* state)
{
    uint8_t reply = 0;
    int32_t r = query_status_byte(
        handle, [](PrinterHelper* p) { return phelper_request_realtime_status(p, 1); }, &reply);
    if (r != KAVO_OK) return r;
    StatusFlags flags{};
    r = phelper_parse_realtime_status(handle->phelper, 1, reply, &flags);
    if (r == KAVO_OK && flags.offline) *state = PRINTER_STATE_OFFLINE;
    query_trace_status(QUERY_EOT1_MODELS, *state);
    return r;
}

// ESC v, whose reply byte is read by the rule of GS r 2: bit 0 is paper end.
int32_t query_status_paper(PrinterHandle* handle, uint32_t* state)
{
    uint8_t reply = 0;
    int32_t r = query_status_byte(handle, phelper_request_paper_status, &reply);
    if (r != KAVO_OK) return r;
    trace_line("\tRead status:%d\r\n", static_cast<int>(reply));
    StatusFlags flags{};
    r = phelper_parse_status(handle->phelper, 2, reply, &flags);
    if (r == KAVO_OK && flags.paper_end) *state = PRINTER_STATE_PAPER_END;
    return r;
}

}  // namespace

void query_set_sleep(void (*sleep)(uint32_t ms)) { query_pause.store(sleep != nullptr ? sleep : platform_sleep_ms); }

void query_sleep(uint32_t ms)
{
    if (ms != 0) query_pause.load()(ms);
}

int32_t query_read_byte(PrinterHandle* handle, uint8_t* byte)
{
    uint32_t received = 0;
    const int32_t r = port_read(handle, byte, 1, &received);
    if (r != KAVO_OK) return r;
    // Nothing came: a zero byte left in place would read as a status.
    return received == 0 ? static_cast<int32_t>(KAVO_E_IO_READ_TIMEOUT) : KAVO_OK;
}

int32_t query_read_reply(PrinterHandle* handle, uint8_t* reply, uint32_t* count)
{
    for (uint32_t i = 0; i < QUERY_REPLY_SIZE; ++i) reply[i] = 0;
    return port_read_until(handle, reply, 0, QUERY_REPLY_SIZE, 0, 0, count);
}

int32_t printer_query_status(PrinterHandle* handle, uint32_t* state)
{
    *state = 0;
    const uint32_t printer_class = handle->phelper->printer_class;
    if (printer_class & CLASS_STATUS_EOT4) return query_status_eot4(handle, state);
    if (printer_class & CLASS_STATUS_EOT1) return query_status_eot1(handle, state);
    if (printer_class & CLASS_STATUS_PAPER) return query_status_paper(handle, state);
    return KAVO_OK;
}

// ---- Requests ----------------------------------------------------------------

int32_t phelper_request_version(PrinterHelper* phelper)
{
    return phelper_frame_encode(phelper, encode_request_version);
}

int32_t phelper_request_realtime_status(PrinterHelper* phelper, uint8_t n)
{
    return phelper_frame_encode(phelper, encode_request_realtime_status, n);
}

int32_t phelper_request_paper_status(PrinterHelper* phelper)
{
    return phelper_frame_encode(phelper, encode_request_paper_status);
}

int32_t phelper_set_auto_status_back(PrinterHelper* phelper, uint8_t n)
{
    return phelper_frame_encode(phelper, encode_auto_status_back, n);
}

int32_t phelper_request_status(PrinterHelper* phelper, uint8_t n)
{
    return phelper_frame_encode(phelper, encode_request_status, static_cast<int32_t>(n));
}

int32_t phelper_request_drawer_status(PrinterHelper* phelper)
{
    return phelper_frame_encode(phelper, encode_request_status, int32_t{2});
}

// ---- Decoders ----------------------------------------------------------------

int32_t phelper_parse_version(PrinterHelper* phelper, uint8_t* reply, uint32_t* version, int32_t count)
{
    return query_decode(phelper, parse_version_reply, reinterpret_cast<char*>(reply), version, count);
}

int32_t phelper_parse_realtime_status(PrinterHelper* phelper, uint8_t n, uint8_t reply, StatusFlags* flags)
{
    return query_decode(phelper, parse_realtime_status, n, reply, flags);
}

int32_t phelper_parse_realtime_statuses(PrinterHelper* phelper, uint8_t mask, const uint8_t replies[4],
                                        StatusFlags* flags)
{
    int32_t r = phelper_frame_reserve(phelper);
    for (uint8_t i = 0; i < 4 && r == KAVO_OK; ++i) {
        if (mask & (1u << i)) r = parse_realtime_status(phelper->printer_class, i + 1, replies[i], flags);
    }
    return r;
}

int32_t phelper_parse_status(PrinterHelper* phelper, uint8_t n, uint8_t reply, StatusFlags* flags)
{
    return query_decode(phelper, parse_transmit_status, n, reply, flags);
}

int32_t phelper_parse_auto_status(PrinterHelper* phelper, const uint8_t reply[4], StatusFlags* flags)
{
    return query_decode(phelper, parse_auto_status, reply, flags);
}

int32_t phelper_parse_status_bits(PrinterHelper* phelper, uint8_t reply, uint8_t flags[6])
{
    return query_decode(phelper, parse_status_bits, reply, flags);
}
