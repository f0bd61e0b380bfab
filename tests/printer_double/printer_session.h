// A printer handle whose port is open on a test printer over loopback TCP,
// for tests that drive the exports end to end:
//
//   PrinterSession session("Jaxo-1");
//   session.printer.script("\x10\x04\x01", "\x12");
//   kavo_printer_...(session.handle, ...);
//   EXPECT_EQ(session.sent(), "...");   // what the printer got since the last sent()
#ifndef KAVO_TESTS_PRINTER_SESSION_H
#define KAVO_TESTS_PRINTER_SESSION_H

#include <gtest/gtest.h>

#include <string>

#include "bytes.h"
#include "kavo_printer.h"
#include "printer/handle.h"
#include "printer_double/printer_double.h"

// Bytes written as hex text ("1B 61 01"), in the form sent() gives them back.
inline std::string hex_bytes(const std::string& text)
{
    const test_bytes::Bytes b = test_bytes::hex(text);
    return std::string(b.begin(), b.end());
}

class PrinterSession {
  public:
    // `options` follow the settings string's "?" (for example "timeout=300").
    explicit PrinterSession(const char* model, const std::string& options = "")
    {
        const uint16_t port = printer.start_tcp();
        EXPECT_NE(port, 0);
        EXPECT_EQ(MolPrinterCreatorA(&handle, model), KAVO_OK) << model;
        std::string settings = "socket://127.0.0.1:" + std::to_string(port);
        if (!options.empty()) settings += "?" + options;
        if (handle != nullptr) {
            EXPECT_EQ(MolPortOpenA(handle, settings.c_str()), KAVO_OK) << settings;
        }
    }
    ~PrinterSession()
    {
        if (handle != nullptr) MolPrinterDestroy(handle);
    }
    PrinterSession(const PrinterSession&) = delete;
    PrinterSession& operator=(const PrinterSession&) = delete;

    // What the printer received since the last call: a marker goes out past
    // the job buffer, and everything before it is what the handle sent.
    std::string sent()
    {
        static const std::string marker = "\xFE\xFD<sent>";
        EXPECT_EQ(
            MolWriteData(handle, reinterpret_cast<const uint8_t*>(marker.data()), static_cast<uint32_t>(marker.size())),
            KAVO_OK);
        std::string all = printer.received();
        while (all.size() < taken_ + marker.size() || all.compare(all.size() - marker.size(), marker.size(), marker)) {
            if (!printer.wait_for_bytes(all.size() + 1, 5000)) {
                ADD_FAILURE() << "the marker did not arrive";
                return std::string();
            }
            all = printer.received();
        }
        const std::string fresh = all.substr(taken_, all.size() - marker.size() - taken_);
        taken_ = all.size();
        return fresh;
    }

    PrinterDouble printer;
    PrinterHandle* handle = nullptr;

  private:
    size_t taken_ = 0;
};

#endif  // KAVO_TESTS_PRINTER_SESSION_H
