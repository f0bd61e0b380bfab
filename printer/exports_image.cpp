// The image exports: the export frame around one graphics operation each,
// with the operation's own failure line between it and the result line where
// it has one; and the forms that take ANSI paths, which check the handle and
// the port, trace and convert each path into a UTF-16 buffer of 260 units and
// call the UTF-16 form, writing no entry or result line of their own.
#include <cstdint>

#include "imaging/ops_graphics.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "printer/frame.h"

namespace {

// The paths the list export converts at most.
constexpr int32_t kMaxAnsiPaths = 255;

// What an ANSI-path export traces: "<what> File Path(<path>)." before the
// conversion, and "*<name> Fail(Ansi convert error,<code>)!" when it fails.
struct AnsiPathTrace {
    const char* what;
    const char* name;
};

void trace_conversion_failure(const AnsiPathTrace& trace, int32_t r)
{
    trace_line("*%s Fail(%s,%d)!\r\n", trace.name, "Ansi convert error", static_cast<int>(r));
}

// The path line, then the conversion of a non-null path into `unicode`
// (zero-filled, IMAGE_PATH_CAPACITY units), traced when it fails.
int32_t convert_path(const AnsiPathTrace& trace, const char* path, kavo_wchar* unicode)
{
    trace_line("%s File Path(%s).\r\n", trace.what, trace_text(path));
    if (path == nullptr) return KAVO_OK;
    const int32_t r = image_path_from_ansi(path, unicode);
    if (r != KAVO_OK) trace_conversion_failure(trace, r);
    return r;
}

// An ANSI-path export: the checks, the path's UTF-16 copy, then
// wide_export(copy) with the export's other arguments bound by the caller. A
// null path is passed on for the UTF-16 export to refuse.
template <typename WideExport>
int32_t image_run_ansi(PrinterHandle* handle, const AnsiPathTrace& trace, const char* path, WideExport wide_export)
{
    int32_t r = printer_check_ready(handle);
    if (r != KAVO_OK) return r;
    kavo_wchar unicode_filename[IMAGE_PATH_CAPACITY] = {};
    r = convert_path(trace, path, unicode_filename);
    if (r != KAVO_OK) return r;
    return wide_export(path != nullptr ? unicode_filename : nullptr);
}

const AnsiPathTrace kDefineNV = {"Define NV Image", "DefineNVImage"};
const AnsiPathTrace kDefineNVCompatible = {"Define NV Image Compatible", "DefineNVImageCompatible"};
const AnsiPathTrace kDefineDownloaded = {"Define Downloaded Image", "DefineDownloadedImage"};
const AnsiPathTrace kDefineDownloadedCompatible = {"Define Downloaded Image Compatible", "DefineDownloadedBitImage"};
const AnsiPathTrace kDefineBuffered = {"Define Buffered Image", "DefineBufferedImage"};
const AnsiPathTrace kPrint = {"Print Image", "PrintImage"};

}  // namespace

extern "C" {

// ---- The exports that do the work -------------------------------------------

KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image_wchar(PrinterHandle* handle, const kavo_wchar* path,
                                                              uint8_t kc1, uint8_t kc2)
{
    trace_line("+DefineNVImage(kc1=%d,kc2=%d).\r\n", kc1, kc2);
    return printer_run_reporting(handle, "DefineNVImage", "\tDefine NV Image Fail:", phelper_define_nv_graphics, path,
                                 kc1, kc2);
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image_compatible_wchar(PrinterHandle* handle,
                                                                         const kavo_wchar** paths, int32_t count)
{
    trace_line("+DefineNVImageCompatible.\r\n");
    return printer_run_reporting(handle, "DefineNVImageCompatible",
                                 "\tDefine NV Image Compatible Fail:", phelper_define_nv_bit_images,
                                 static_cast<const kavo_wchar* const*>(paths), count);
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_NV_image(PrinterHandle* handle, uint8_t kc1, uint8_t kc2,
                                                       int32_t horizontal, int32_t vertical)
{
    trace_line("+PrintNVImage(kc1=%d,kc2=%d,horizontal=%d,vertical=%d).\r\n", kc1, kc2, horizontal, vertical);
    return printer_run_operation(handle, "PrintNVImage", phelper_print_nv_graphics, kc1, kc2, horizontal, vertical);
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_NV_image_compatible(PrinterHandle* handle, int32_t imgno,
                                                                  int32_t scalemode)
{
    trace_line("+PrintNVImageCompatible(imgno=%d,scalemode=%d).\r\n", imgno, scalemode);
    return printer_run_operation(handle, "PrintNVImageCompatible", phelper_print_nv_bit_image, imgno, scalemode);
}

KAVO_API int32_t KAVO_CALL kavo_printer_delete_all_nv_images(PrinterHandle* handle)
{
    trace_line("+Delette All NV Image.\r\n");
    return printer_run_reporting(handle, "Delette All NV Image",
                                 "*Delette All NV Image Fail:", phelper_delete_all_nv_graphics);
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image_wchar(PrinterHandle* handle, const kavo_wchar* path,
                                                                      uint8_t kc1, uint8_t kc2)
{
    trace_line("+DefineDownloadedImage(kc1=%d,kc2=%d).\r\n", kc1, kc2);
    return printer_run_reporting(handle, "DefineDownloadedImage",
                                 "*DefineDownloadedImage Fail:", phelper_define_download_graphics, path, kc1, kc2);
}

// Always at scale 1 by 1.
KAVO_API int32_t KAVO_CALL kavo_printer_print_downloaded_image(PrinterHandle* handle, uint8_t kc1, uint8_t kc2)
{
    trace_line("+PrintDownloadedImage(kc1=%d,kc2=%d,horizontal=%d,vertical=%d).\r\n", kc1, kc2, 1, 1);
    return printer_run_reporting(handle, "PrintDownloadedImage",
                                 "*PrintDownloadedImage Fail:", phelper_print_download_graphics, kc1, kc2, uint8_t{1},
                                 uint8_t{1});
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image_compatible_wchar(PrinterHandle* handle,
                                                                                 const kavo_wchar* path)
{
    trace_line("+DefineDownloadedBitImage.\r\n");
    return printer_run_reporting(handle, "DefineDownloadedBitImage",
                                 "\tDefine Downloaded Bit Image Command Fail:", phelper_define_downloaded_bit_image,
                                 path);
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_downloaded_image_compatible(PrinterHandle* handle, int32_t scalemode)
{
    trace_line("+PrintDownloadedBitImage(scalemode=%d).\r\n", scalemode);
    return printer_run_operation(handle, "PrintDownloadedBitImage", phelper_print_downloaded_bit_image, scalemode);
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_buffered_image_wchar(PrinterHandle* handle, const kavo_wchar* path)
{
    trace_line("+DefineBufferedImage.\r\n");
    return printer_run_reporting(handle, "DefineBufferedImage",
                                 "*DefineBufferedImage Fail:", phelper_define_buffered_graphics, path);
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_buffered_image(PrinterHandle* handle)
{
    trace_line("+PrintBufferedImage.\r\n");
    return printer_run_reporting(handle, "PrintBufferedImage",
                                 "*PrintBufferedImage Fail:", phelper_print_buffered_graphics);
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_image_wchar(PrinterHandle* handle, const kavo_wchar* path,
                                                          int32_t scalemode)
{
    trace_line("+PrintImage(scalemode=%d).\r\n", scalemode);
    return printer_run_reporting(handle, "PrintImage", "\tPrintImage Fail:", phelper_print_raster_image, path,
                                 scalemode);
}

// ---- The ANSI-path forms ----------------------------------------------------

KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image(PrinterHandle* handle, const char* path, uint8_t kc1,
                                                        uint8_t kc2)
{
    return image_run_ansi(handle, kDefineNV, path, [=](const kavo_wchar* unicode) {
        return kavo_printer_define_NV_image_wchar(handle, unicode, kc1, kc2);
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image(PrinterHandle* handle, const char* path, uint8_t kc1,
                                                                uint8_t kc2)
{
    return image_run_ansi(handle, kDefineDownloaded, path, [=](const kavo_wchar* unicode) {
        return kavo_printer_define_downloaded_image_wchar(handle, unicode, kc1, kc2);
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_downloaded_image_compatible(PrinterHandle* handle, const char* path)
{
    return image_run_ansi(handle, kDefineDownloadedCompatible, path, [=](const kavo_wchar* unicode) {
        return kavo_printer_define_downloaded_image_compatible_wchar(handle, unicode);
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_define_buffered_image(PrinterHandle* handle, const char* path)
{
    return image_run_ansi(handle, kDefineBuffered, path, [=](const kavo_wchar* unicode) {
        return kavo_printer_define_buffered_image_wchar(handle, unicode);
    });
}

KAVO_API int32_t KAVO_CALL kavo_printer_print_image(PrinterHandle* handle, const char* path, int32_t scalemode)
{
    return image_run_ansi(handle, kPrint, path, [=](const kavo_wchar* unicode) {
        return kavo_printer_print_image_wchar(handle, unicode, scalemode);
    });
}

// Each of up to 255 paths is traced and converted into a 260-unit buffer of
// one heap block that also holds the table of their addresses; the first
// conversion that fails ends the call. A count outside 1 to 255, or a null
// list, converts nothing and goes on to the UTF-16 form, which refuses it; a
// null path is passed on the same way.
KAVO_API int32_t KAVO_CALL kavo_printer_define_NV_image_compatible(PrinterHandle* handle, const char** paths,
                                                                   int32_t count)
{
    int32_t r = printer_check_ready(handle);
    if (r != KAVO_OK) return r;
    if (paths == nullptr || count < 1 || count > kMaxAnsiPaths) {
        return kavo_printer_define_NV_image_compatible_wchar(handle, nullptr, count);
    }
    const size_t entry = sizeof(kavo_wchar*) + IMAGE_PATH_CAPACITY * sizeof(kavo_wchar);
    void* block = kavo_alloc_zeroed(static_cast<size_t>(count) * entry);
    if (block == nullptr) {
        trace_conversion_failure(kDefineNVCompatible, KAVO_E_NO_MEMORY);
        return KAVO_E_NO_MEMORY;
    }
    auto* table = static_cast<const kavo_wchar**>(block);
    auto* buffers = reinterpret_cast<kavo_wchar*>(table + count);
    for (int32_t i = 0; i < count && r == KAVO_OK; ++i) {
        kavo_wchar* unicode_filename = buffers + static_cast<size_t>(i) * IMAGE_PATH_CAPACITY;
        r = convert_path(kDefineNVCompatible, paths[i], unicode_filename);
        table[i] = paths[i] != nullptr ? unicode_filename : nullptr;
    }
    if (r == KAVO_OK) r = kavo_printer_define_NV_image_compatible_wchar(handle, table, count);
    kavo_free(block);
    return r;
}

}  // extern "C"
