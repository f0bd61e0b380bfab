// Result codes and their messages: both catalogues, the system messages of
// positive codes, the region rules of the format functions and the module's
// last-error word.
#include "printer/errors.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "test_locale.h"
#include "wide_text.h"

namespace {

// Converts UTF-8 text of this file to "GBK" or "UTF-16LE" with the system's
// converter (not the library): MultiByteToWideChar and WideCharToMultiByte on
// Windows, iconv elsewhere.
#if defined(_WIN32)
std::string system_convert(const char* to, const std::string& utf8)
{
    // The length is passed explicitly instead of -1, so no terminator is converted and none is
    // counted. The first call, with a null output, returns the number of wide units needed; the
    // second fills the string and must report the same number.
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)), L'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], static_cast<int>(wide.size())),
              static_cast<int>(wide.size()));
    // wchar_t on Windows is a 16-bit little-endian unit, so the bytes of the wide string already
    // are UTF-16LE and are copied as they stand, two per unit.
    if (std::strcmp(to, "UTF-16LE") == 0) {
        return std::string(reinterpret_cast<const char*>(wide.data()), 2 * wide.size());
    }
    // Whatever isn't "UTF-16LE" reaches the GBK conversion below; another name is recorded as a
    // test failure here, but the function still goes on.
    EXPECT_STREQ(to, "GBK");
    const int units = static_cast<int>(wide.size());
    // Code page 936 is GBK on Windows. As above, one call measures and a second one converts.
    std::string out(static_cast<size_t>(WideCharToMultiByte(936, 0, wide.data(), units, nullptr, 0, nullptr, nullptr)),
                    '\0');
    EXPECT_EQ(WideCharToMultiByte(936, 0, wide.data(), units, &out[0], static_cast<int>(out.size()), nullptr, nullptr),
              static_cast<int>(out.size()));
    return out;
}
#else
std::string system_convert(const char* to, const std::string& utf8)
{
    iconv_t cd = iconv_open(to, "UTF-8");
    // iconv_open reports failure as the value -1 cast to its handle type, not as a null pointer.
    EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
    // Neither target needs more than two bytes for one byte of UTF-8: an ASCII letter grows to two
    // in UTF-16LE, and a three-byte Chinese character shrinks to two. Four times the input plus
    // four therefore also covers an empty string.
    std::string out(utf8.size() * 4 + 4, '\0');
    // iconv takes a non-const char** for its input although it only reads the text. It moves both
    // pointers forward and lowers both counts as it converts.
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size();
    char* dst = &out[0];
    size_t out_left = out.size();
    EXPECT_NE(static_cast<size_t>(-1), iconv(cd, &in, &in_left, &dst, &out_left));
    iconv_close(cd);
    // out_left is what iconv left unused, so the difference is the number of bytes written.
    // Without this cut the padding zeros would make every comparison fail.
    out.resize(out.size() - out_left);
    return out;
}
#endif

// Gives the bytes expected from the ANSI functions. ASCII passes through unchanged, so English
// texts can go through it as well.
std::string gbk(const std::string& utf8) { return system_convert("GBK", utf8); }

// Builds the expected wide text unit by unit from the byte pairs, low byte first, so the result
// doesn't depend on the byte order or the wchar_t size of the host.
WideString utf16(const std::string& utf8)
{
    const std::string bytes = system_convert("UTF-16LE", utf8);
    WideString out(bytes.size() / 2, KW('\0'));
    for (size_t i = 0; i < out.size(); ++i) {
        // The cast to uint8_t keeps a char above 7F from being sign-extended where char is signed.
        // U+FF1A arrives as 1A FF and becomes 0x1A | 0xFF << 8 = 0xFF1A.
        const unsigned low = static_cast<uint8_t>(bytes[2 * i]);
        const unsigned high = static_cast<uint8_t>(bytes[2 * i + 1]);
        out[i] = static_cast<kavo_wchar>(low | high << 8);
    }
    return out;
}

// The system's text of a positive code in a language: on POSIX the layer's
// copies of the English Windows texts, given here; on Windows the system's own,
// as FormatMessage gives it (Wine's words differ from Windows', and its texts
// come in every language).
std::string system_text(uint32_t code, uint32_t langid, const char* posix_text)
{
#if defined(_WIN32)
    char text[512] = {};
    // IGNORE_INSERTS leaves placeholders such as %1 in the text, as no arguments are supplied for
    // them. The returned count leaves out the terminator, so it is the length of the string built
    // below.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, langid,
                                   text, sizeof text, nullptr);
    EXPECT_GT(n, 0u) << code;
    static_cast<void>(posix_text);
    return std::string(text, n);
#else
    static_cast<void>(code);
    static_cast<void>(langid);
    return posix_text;
#endif
}

WideString system_text_wide(uint32_t code, uint32_t langid, const char* posix_text)
{
#if defined(_WIN32)
    wchar_t text[512] = {};
    // The wide form takes its buffer size in characters, so 512 is passed here where the ANSI form
    // takes sizeof.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, langid,
                                   text, 512, nullptr);
    EXPECT_GT(n, 0u) << code;
    static_cast<void>(posix_text);
    return WideString(text, n);
#else
    static_cast<void>(code);
    static_cast<void>(langid);
    // Widens one char at a time, which is right for ASCII only; a posix_text passed in here must
    // hold nothing else.
    return WideString(posix_text, posix_text + std::strlen(posix_text));
#endif
}

// Asks for a text with the whole buffer as the region and expects success, so it suits codes whose
// text surely fits. Tests of failures and of region limits call MolFormatErrorA themselves.
std::string format_a(int32_t code, uint32_t langid)
{
    char buf[256];
    // The filler makes missing output visible: if nothing were written, the result would be 256
    // '#' characters instead of an empty string.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(code, langid, buf, 0, sizeof buf));
    // strnlen keeps the read inside the buffer even if no terminator was written.
    return std::string(buf, strnlen(buf, sizeof buf));
}

WideString format_w(int32_t code, uint32_t langid)
{
    kavo_wchar buf[256];
    for (kavo_wchar& c : buf) c = KW('#');
    // The region of the wide function is counted in bytes, so sizeof is the right limit here and
    // not the 256 elements.
    EXPECT_EQ(KAVO_OK, MolFormatErrorW(code, langid, buf, 0, sizeof buf));
    // The end is searched by hand because kavo_wchar need not be wchar_t, so wcslen can't be
    // relied on. The bound of 256 covers a text that fills the region without a terminator.
    size_t n = 0;
    while (n < 256 && buf[n] != 0) ++n;
    return WideString(buf, n);
}

// One expected entry, written out by hand so that the library's own tables are checked against an
// independent copy. A new result code needs a row here at the same position as in the code table,
// as the order is compared too.
struct CatalogueRow {
    int32_t code;
    const char* name;
    const char* english;  // UTF-8; the full-width colon of -1103 and -1104 is GBK A3 BA
    const char* chinese;  // UTF-8 of the GBK text
};

// Every result code with its name and texts, in the order of the code table.
// clang-format off
const CatalogueRow kRows[] = {
        {0, "KAVO_OK", "The operation completed successfully.", "操作成功完成。"},
        {-1, "KAVO_E_PARAM", "Parameter is error. Please check the parameter is corrected.", "参数错误。请检查参数是否正确！"},
        {-2, "KAVO_E_BUFFER", "There is not enough buffer. Please enlarge the buffer size.", "缓存不足。请增加缓存大小！"},
        {-3, "KAVO_E_MODEL_TYPE", "Printer model type is error. Please use the printer with expected type.", "打印机类型错误。请选择正确的打印机预设类型！"},
        {-4, "KAVO_E_NOT_SUPPORTED", "Does not support this printer. Please use the supported printer.", "不支持当前打印机。请使用支持的打印机！"},
        {-6, "KAVO_E_BAD_HANDLE", "The handle value specified is incorrect. Please confirm the handle value is initialed correctly and not been destroied.", "指定句柄发生错误。请确认句柄值是否正确和句柄是否被关闭！"},
        {-7, "KAVO_E_NOT_IMPLEMENTED", "Program not implemented. Please confirmed with software supplier.", "未实现该功能。请与软件供应商确认是否实现该功能！"},
        {-8, "KAVO_E_UNKNOWN_MODEL", "Unable to identify the printer model. Please correct the printer model.", "无法识别的打印机型号。请使用正确的打印机型号！"},
        {-9, "KAVO_E_NO_MEMORY", "There is not enough memory. Please add available memory.", "计算机内存不足。请增加可用内存！"},
        {-10, "KAVO_E_NOT_TARGET_PRINTER", "There is not the target printer. Please replace it with one target printer.", "不是指定的打印机。请更换为指定打印机！"},
        {-11, "KAVO_E_ENVIRONMENT", "Environment does not configure correct. Please confim the environment is correct.", "环境配置错误。请正确配置环境！"},
        {-21, "KAVO_E_IMAGE_LOAD", "Loading image error. Please check the image file path or image format.", "加载图片失败。请确认图片路径或格式是否正确！"},
        {-25, "KAVO_E_IMAGE_SIZE", "Image size out of range. Please check image.", "图片大小超出范围。请确认图片的大小是否有效！"},
        {-30, "KAVO_E_BAD_REPLY", "Printer Unknown Error!", "未知错误!"},  // no text of its own: the default
        {-100, "KAVO_E_PRINT", "KAVO print error.", "KAVO 打印错误！"},
        {-101, "KAVO_E_DRIVER_DATA", "Drive data error. Please reinstall the correct driver.", "驱动数据错误。请重新安装正确的驱动程序！"},
        {-102, "KAVO_E_DRIVER_STATE", "Drive printer state error.\nPlease check printer state.", "驱动打印机状态错误。\n请检查打印机状态！"},
        {-300, "KAVO_E_IO_PORT", "IO port error.\nPlease confirm the validity of a serial port and configuration.", "IO错误。\n请确认IO和IO配置的有效性！"},
        {-301, "KAVO_E_IO_INVALID_SETTING", "IO invalid setting.\nPlease confirm IO port configuration.", "IO错误：配置无效。\n请确认端口的配置！"},
        {-302, "KAVO_E_IO_NAME_TOO_LONG", "IO name too long.\nPlease reset the port name.", "IO错误：端口名过长。\n请重新设置端口名！"},
        {-304, "KAVO_E_IO_OS_TOO_OLD", "Operating system version is too low.\nPlease update version.", "IO错误：操作系统版本过低。\n请更新版本！"},
        {-308, "KAVO_E_IO_INVALID_HANDLE", "IO invalid handle.", "IO错误：无效句柄"},
        {-309, "KAVO_E_IO_NOT_OPEN", "IO port not open.\nPlease open the IO port.", "IO错误：端口未打开。\n请先打开端口！"},
        {-310, "KAVO_E_IO_ALREADY_OPEN", "IO port already open.\nPlease close and try again to open.", "IO错误：端口已打开。\n请先关闭再尝试打开！"},
        {-311, "KAVO_E_IO_OPEN_FAILED", "IO port open failed.\nPlease confirm the configuration is correct.", "IO错误：打开失败。\n请确认配置是否正确！"},
        {-312, "KAVO_E_IO_GET_ATTRIBUTES", "Get IO port attributes error.\nPlease get back again.", "IO错误：获取属性错误。\n请重新获取！"},
        {-313, "KAVO_E_IO_SET_ATTRIBUTES", "Set IO port attributes error.\nPlease reset.", "IO错误：设置属性错误。\n请重新设置！"},
        {-321, "KAVO_E_IO_WRITE_FAILED", "IO port write failed.\nPlease confirm IO port is open.", "IO错误：写入数据失败。\n请确认端口是否打开！"},
        {-322, "KAVO_E_IO_WRITE_TIMEOUT", "IO port write timeout.\nPlease write again.", "IO错误：写入数据超时。\n请重新写入数据！"},
        {-331, "KAVO_E_IO_READ_FAILED", "IO port read failed.\nPlease confirm IO port is open.", "IO错误：读取失败。\n请确认端口是否打开！"},
        {-332, "KAVO_E_IO_READ_TIMEOUT", "IO port read timeout.\nPlease read again.", "IO错误：读取数据超时。\n请重新读取！"},
        {-341, "KAVO_E_IO_FLUSH_FAILED", "IO flush failed.", "IO错误：刷新缓冲失败。"},
        {-351, "KAVO_E_IO_BAUDRATE", "IO serial invalid baudrate.\nPlease reset.", "无效串口波特率。\n请重新设置！"},
        {-352, "KAVO_E_IO_NETWORK_CONNECT", "Cannot connect the target network printer.\nPlease confirm the network printer is online and in the same network.", "网卡连接失败。\n请确认网络打印机处于可连接状态！"},
        {-361, "KAVO_E_IO_HANDSHAKE", "IO serial invalid handshake.\nPlease reset.", "无效握手协议。\n请重新设置！"},
        {-371, "KAVO_E_IO_USB_PATH", "Invalid usb path.\nPlease reset.", "无效USB路径。\n请重新设置！"},
        {-372, "KAVO_E_IO_USB_NOT_FOUND", "Usb Device not found.\nPlease confirm the target printer is connected and power on.", "未找到USB设备。\n请确认已连接指定的USB打印机并打开电源！"},
        {-373, "KAVO_E_IO_USB_BUSY", "Usb device busy.\nPlease wait.", "USB设备运行中。\n请稍候操作！"},
        {-401, "KAVO_E_MSR_NOT_READY", "MSR track not ready.Please first enter into the MSR read mode.", "未进入读MSR模式。请先进入MSR读模式！"},
        {-411, "KAVO_E_SMART_CARD_NOT_READY", "Smart card not ready. Please first enter into the Smart card read mode.", "未进入读SCR模式。请先进入读SCR模式！"},
        {-501, "KAVO_E_SET_ENCRYPT_HEAD", "Error set Encrypt head. Please retry.", "磁头加密设置错误。请重新设置！"},
        {-511, "KAVO_E_DECRYPT_HEAD_DATA", "Error decrypt head data. Please retry.", "磁头信息解密异常。请重读！"},
        {-1100, "KAVO_E_USB_SUCCESS", "The LIBUSB operation completed successfully.", "LIBUSB执行成功。"},
        {-1101, "KAVO_E_USB_IO", "LIBUSB: IO error. Please check IO settings.", "LIBUSB：IO 错误。请查看IO设置！"},
        {-1102, "KAVO_E_USB_INVALID_PARAM", "LIBUSB error: Invalid param. Please check the parameters are corrected.", "LIBUSB：无效参数。请检查参数是否正确！"},
        {-1103, "KAVO_E_USB_ACCESS", "LIBUSB：IO Access Error. Please confirm have assigned access right.", "LIBUSB：IO访问错误。请确认访问权限！"},
        {-1104, "KAVO_E_USB_NO_DEVICE", "LIBUSB：No IO Device. Please confirm the deviced has connected.", "LIBUSB：没有IO设备。"},
        {-1105, "KAVO_E_USB_NOT_FOUND", "LIBUSB: No found IO device. Please attach the IO device.", "LIBUSB：查找不到IO设备。请确认已连接IO设备！"},
        {-1106, "KAVO_E_USB_BUSY", "LIBUSB: IO busy. Please execute lately.", "LIBUSB：IO 忙。请稍后重试！"},
        {-1107, "KAVO_E_USB_TIMEOUT", "LIBUSB: IO Timeout.Please check the device is operating normally and the timeout setting is correct.", "LIBUSB：超时错。请查看打印机是否正常以及超时设置是否正确！"},
        {-1108, "KAVO_E_USB_OVERFLOW", "LIBUSB: overflow error.", "LIBUSB：溢出错误。"},
        {-1109, "KAVO_E_USB_PIPE", "LIBUSB error: pipe error.", "LIBUSB错误：管道异常。"},
        {-1110, "KAVO_E_USB_INTERRUPTED", "LIBUSB error:  Operate interrupted.Please try again.", "LIBUSB错误：操作中断。请重新操作！"},
        {-1111, "KAVO_E_USB_NO_MEMORY", "LIBUSB error: No memory.Please check memory state.", "LIBUSB错误：内存不足。请检查内存状态！"},
        {-1112, "KAVO_E_USB_NOT_SUPPORTED", "LIBUSB error: Not supported. Please check current operation.", "LIBUSB错误：不支持当前操作。请检查当前操作！"},
        {-1199, "KAVO_E_USB_OTHER", "LIBUSB Unknow Error.", "LIBUSB未知错误。"},
};
// clang-format on

TEST(ErrorCatalogue, EveryTextInBothLanguagesAndBothForms)
{
    KAVO_USE_LOCALE("C");  // the wide Chinese texts must not depend on the locale
    for (const CatalogueRow& row : kRows) {
        SCOPED_TRACE(row.code);
        // The English text is converted too, because the full-width colon in two of the rows isn't
        // ASCII. Language 9 is the primary language number of English.
        EXPECT_EQ(gbk(row.english), format_a(row.code, 9));
        EXPECT_EQ(gbk(row.chinese), format_a(row.code, ERROR_LANG_CHINESE));
        EXPECT_EQ(utf16(row.english), format_w(row.code, 9));
        EXPECT_EQ(utf16(row.chinese), format_w(row.code, ERROR_LANG_CHINESE));
    }
}

// The code table of kavo_printer.h, as a program expands it.
struct TableCode {
    // Holds the number that the header gives to the name beside it.
    int32_t code;
    const char* name;
};
// KAVO_RESULT_CODES applies the macro it is given to each code. #name turns the identifier into a
// string, so the header's spelling can be compared with the expected one; the comma at the end
// separates the entries, and a trailing one is allowed in the initialiser.
#define TABLE_CODE(name, value) {value, #name},
const TableCode kTable[] = {KAVO_RESULT_CODES(TABLE_CODE)};
#undef TABLE_CODE

TEST(ErrorCatalogue, TableCatalogueAndNamesHoldExactlyTheseCodesInOrder)
{
    constexpr size_t kCount = sizeof kRows / sizeof kRows[0];
    // Both counts are checked with ASSERT, which ends the test on a mismatch. The loop indexes all
    // three tables with the same i and would otherwise run past the end of a shorter one.
    ASSERT_EQ(kCount, sizeof kTable / sizeof kTable[0]);
    ASSERT_EQ(kCount, error_catalogue_size);
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(kRows[i].name);
        EXPECT_EQ(kRows[i].code, kTable[i].code);
        EXPECT_STREQ(kRows[i].name, kTable[i].name);
        EXPECT_EQ(kRows[i].code, error_catalogue[i].code);
        // The name is looked up by code, not by position, so this checks the search as well as the
        // data.
        EXPECT_STREQ(kRows[i].name, error_name(kRows[i].code));
        // Every text fits the 255-byte conversion block with its terminator.
        EXPECT_LT(std::strlen(error_catalogue[i].english), MESSAGE_ANSI_BUFFER_SIZE);
        EXPECT_LT(std::strlen(error_catalogue[i].chinese), MESSAGE_ANSI_BUFFER_SIZE);
    }
}

TEST(ErrorName, CodesOutsideTheTableHaveNone)
{
    // The values sit in gaps or next to entries: -5 lies between -4 and -6, -303 between -302 and
    // -304, and -1198 and -1200 surround -1199. 5 has a system message but still no name, and the
    // two extremes catch arithmetic on the code that would overflow.
    for (int32_t code : {-5, -29, -303, -1113, -1198, -1200, -2000, 1, 5, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(nullptr, error_name(code));
    }
}

TEST(ErrorCatalogue, FullWidthColonStaysGbkInTheAnsiForm)
{
    EXPECT_EQ(0u, format_a(KAVO_E_USB_ACCESS, 9).find("LIBUSB\xa3\xbaIO Access Error."));
    EXPECT_EQ(0u, format_a(KAVO_E_USB_NO_DEVICE, 9).find("LIBUSB\xa3\xbaNo IO Device."));
    // In the wide form the same colon is the single unit U+FF1A instead of the two bytes A3 BA.
    EXPECT_EQ(0u, format_w(KAVO_E_USB_ACCESS, 9).find(KW("LIBUSB\uff1aIO")));
}

TEST(ErrorCatalogue, CodesOutsideTheTableGetTheDefault)
{
    KAVO_USE_LOCALE("C");
    // These are negative codes without a row. They get the default text with a successful result,
    // while a positive code without a message gives an error.
    for (int32_t code : {-5, -2000, -303, INT32_MIN}) {
        SCOPED_TRACE(code);
        EXPECT_EQ("Printer Unknown Error!", format_a(code, 9));
        EXPECT_EQ(gbk("未知错误!"), format_a(code, 4));
        EXPECT_EQ(KW("未知错误!"), format_w(code, 4));
    }
}

TEST(ErrorFormat, LanguageZeroTakesTheUserDefault)
{
    const std::string english = "The handle value specified is incorrect. Please confirm the handle value is "
                                "initialed correctly and not been destroied.";
    const std::string chinese = gbk("指定句柄发生错误。请确认句柄值是否正确和句柄是否被关闭！");
    // The locale stands for the user's language here and has to be set before the call that passes
    // language 0.
    KAVO_USE_LOCALE("en_US.UTF-8");
    EXPECT_EQ(english, format_a(KAVO_E_BAD_HANDLE, 0));
    KAVO_USE_LOCALE("zh_CN.UTF-8");  // 0x0804, primary language 4
    EXPECT_EQ(chinese, format_a(KAVO_E_BAD_HANDLE, 0));
    EXPECT_EQ(utf16("指定句柄发生错误。请确认句柄值是否正确和句柄是否被关闭！"), format_w(KAVO_E_BAD_HANDLE, 0));
    // Only exactly 4 selects Chinese.
    EXPECT_EQ(chinese, format_a(KAVO_E_BAD_HANDLE, 4));
    // 0x0804 is Chinese too, with primary language 4 in its low ten bits, but an explicit value
    // isn't reduced to them, so it falls to English. Only the user default, taken for language 0,
    // is judged by its primary language.
    EXPECT_EQ(english, format_a(KAVO_E_BAD_HANDLE, 0x0804));
}

// Zero is the border between the negative codes of the catalogue and the positive codes of the
// system. Windows has a text of its own for 0, so the missing line end shows which source was
// used.
TEST(ErrorFormat, SuccessComesFromTheCatalogue)
{
    EXPECT_EQ("The operation completed successfully.", format_a(KAVO_OK, 9));  // no CR LF: not the system's
}

TEST(ErrorFormat, PositiveCodesGiveTheSystemText)
{
    KAVO_USE_LOCALE("zh_CN.UTF-8");  // langid 0 asks for the user's default language
    // The system is expected to be asked for 0x0400 | langid, which makes 0 into 0x0400 and, in
    // the next check, 9 into 0x0409. On POSIX the English copy is expected even under the Chinese
    // locale.
    EXPECT_EQ(system_text(5, 0x0400, "Access is denied.\r\n"), format_a(5, 0));
    EXPECT_EQ(system_text_wide(87, 0x0409, "The parameter is incorrect.\r\n"), format_w(87, 9));
}

TEST(ErrorFormat, PositiveCodeFailuresGiveTheSystemCode)
{
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    const std::string denied = system_text(5, 0x0409, "Access is denied.\r\n");
    const uint32_t length = static_cast<uint32_t>(denied.size());
    // For positive codes a failure is returned as a positive system error number and not as one of
    // the KAVO_E_ codes.
    EXPECT_EQ(317, MolFormatErrorA(9999, 9, buf, 0, sizeof buf));   // no such message
#if !defined(_WIN32)  // Windows has the texts of the languages it has installed
    EXPECT_EQ(15100, MolFormatErrorA(5, 4, buf, 0, sizeof buf));    // none in Chinese (0x0404)
#endif
    EXPECT_EQ(122, MolFormatErrorA(5, 9, buf, 0, length));          // 19 characters, no room for the NUL
    // The region is cleared even though the call failed, so no filler and no part of the text
    // remains.
    EXPECT_EQ(std::string(length, '\0'), std::string(buf, length));
    // One byte more makes room for the terminator, and the comparison below depends on it because
    // buf is read as a C string.
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(5, 9, buf, 0, length + 1));
    EXPECT_EQ(denied, buf);
    // Eight units are 16 bytes, too few for the text, so the wide form has to report the same
    // system code.
    kavo_wchar wide[8];
    EXPECT_EQ(122, MolFormatErrorW(5, 9, wide, 0, sizeof wide));
}

// A catalogue text that doesn't fit gives KAVO_OK and an empty region in the ANSI form. A caller
// can't tell this from the result and has to look at the text.
TEST(ErrorFormat, RegionIsZeroedAndATooSmallOneStaysEmpty)
{
    char buf[48];
    std::memset(buf, '#', sizeof buf);
    // The text of -9 has 56 characters; the region buf[10..40) holds 30.
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(KAVO_E_NO_MEMORY, 9, buf, 10, 40));
    // The last two arguments are a start and an end offset, not a start and a length: 10 and 40
    // give 30 bytes. The filler must survive on both sides of them.
    EXPECT_EQ(std::string(10, '#'), std::string(buf, 10));
    EXPECT_EQ(std::string(30, '\0'), std::string(buf + 10, 30));
    EXPECT_EQ(std::string(8, '#'), std::string(buf + 40, 8));
}

TEST(ErrorFormat, RegionMustHoldTheTerminator)
{
    const char* text = "There is not enough memory. Please add available memory.";
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    // The text has 56 characters, so 56 bytes would hold it without its terminator. That counts as
    // not fitting, and the region stays all zero; 57 bytes are enough.
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(KAVO_E_NO_MEMORY, 9, buf, 0, 56));
    EXPECT_EQ(std::string(56, '\0'), std::string(buf, 56));
    EXPECT_EQ('#', buf[56]);
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(KAVO_E_NO_MEMORY, 9, buf, 0, 57));
    EXPECT_STREQ(text, buf);
}

TEST(ErrorFormatWide, RegionCountsBytes)
{
    const WideString text = KW("There is not enough buffer. Please enlarge the buffer size.");  // 59
    kavo_wchar buf[128];
    for (kavo_wchar& c : buf) c = KW('#');
    // The first KAVO_E_BUFFER is the function's own result, the second just the code whose text is
    // asked for. Unlike the ANSI form, the wide form does report a catalogue text that doesn't
    // fit, and it still clears the region: 20 bytes are 10 units.
    EXPECT_EQ(KAVO_E_BUFFER, MolFormatErrorW(KAVO_E_BUFFER, 9, buf, 0, 20));  // 10 characters
    EXPECT_EQ(WideString(10, KW('\0')), WideString(buf, 10));
    EXPECT_EQ(KW('#'), buf[10]);

    for (kavo_wchar& c : buf) c = KW('#');
    // 59 characters of two bytes fill the 118 bytes completely and this is a success. A caller
    // that needs a terminated string must offer at least one unit more.
    EXPECT_EQ(KAVO_OK, MolFormatErrorW(KAVO_E_BUFFER, 9, buf, 0, 118));  // exactly 59: no terminator
    EXPECT_EQ(text, WideString(buf, 59));
    EXPECT_EQ(KW('#'), buf[59]);

    for (kavo_wchar& c : buf) c = KW('#');
    // Bytes 2 to 200 are units 1 to 99. The text takes units 1 to 59, and the 40 units from 60 to
    // 99 are zero; units 0 and 100 lie outside and keep the filler.
    EXPECT_EQ(KAVO_OK, MolFormatErrorW(KAVO_E_BUFFER, 9, buf, 2, 200));
    EXPECT_EQ(KW('#'), buf[0]);
    EXPECT_EQ(text, WideString(buf + 1, 59));
    EXPECT_EQ(WideString(40, KW('\0')), WideString(buf + 60, 40));  // the rest of the region
    EXPECT_EQ(KW('#'), buf[100]);
}

TEST(ErrorFormatWide, OddByteOffsetIsWrittenBytewise)
{
    unsigned char bytes[64];
    std::memset(bytes, '#', sizeof bytes);
    kavo_wchar* buf = reinterpret_cast<kavo_wchar*>(bytes);  // only ever reached byte-wise past an odd offset
    // The region runs from byte 1 up to, but not including, byte 61, which is 60 bytes.
    EXPECT_EQ(KAVO_OK, MolFormatErrorW(5, 9, buf, 1, 61));  // 30 characters at byte 1
    EXPECT_EQ('#', bytes[0]);
    const std::string text = system_text(5, 0x0409, "Access is denied.\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        // Character i has its low byte at 1 + 2i and its high byte, zero for ASCII, right after
        // it. For i = 18, the last of 19 characters, these are bytes 37 and 38.
        EXPECT_EQ(text[i], bytes[1 + 2 * i]);
        EXPECT_EQ(0, bytes[2 + 2 * i]);
    }
    EXPECT_EQ('#', bytes[61]);
}

TEST(ErrorFormat, BadRegionsAreRefused)
{
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(KAVO_E_PARAM, MolFormatErrorA(KAVO_E_PARAM, 9, nullptr, 0, 256));
    // The start offset 9 lies past the end offset 8. An unsigned end - start would wrap round to a
    // huge size, so the order has to be checked before the subtraction is used.
    EXPECT_EQ(KAVO_E_PARAM, MolFormatErrorA(KAVO_E_PARAM, 9, buf, 9, 8));  // pos beyond size
    EXPECT_EQ(KAVO_E_PARAM, MolFormatErrorW(KAVO_E_PARAM, 9, nullptr, 0, 256));
    EXPECT_EQ(KAVO_E_PARAM, MolFormatErrorW(KAVO_E_PARAM, 9, reinterpret_cast<kavo_wchar*>(buf), 8, 6));
    // A refused region isn't even cleared, in contrast to one that is valid but too small.
    EXPECT_EQ(std::string(8, '#'), std::string(buf, 8));
    // An empty region is no error: nothing fits and nothing is written.
    EXPECT_EQ(KAVO_OK, MolFormatErrorA(KAVO_E_PARAM, 9, buf, 8, 8));
    EXPECT_EQ(std::string(8, '#'), std::string(buf, 8));
}

TEST(ErrorCopyText, NeedsRoomForTheTerminator)
{
    char dst[4] = {'#', '#', '#', '#'};
    // "abc" needs four bytes with its terminator. On failure this function leaves the destination
    // as it was, while the format functions clear their region.
    EXPECT_EQ(KAVO_E_BUFFER, error_copy_text(dst, 3, "abc"));
    EXPECT_EQ(std::string(4, '#'), std::string(dst, 4));
    EXPECT_EQ(KAVO_OK, error_copy_text(dst, 4, "abc"));
    EXPECT_STREQ("abc", dst);
    EXPECT_EQ(KAVO_E_PARAM, error_copy_text(nullptr, 4, "abc"));
}

TEST(ErrorCatalogueLookup, LengthIsWhatTheOutputHolds)
{
    char out[64];
    // Starts at a value that neither text has as its length, so a lookup that didn't set it would
    // be noticed.
    uint32_t length = 99;
    EXPECT_EQ(KAVO_OK, error_catalogue_lookup(KAVO_E_BAD_REPLY, out, sizeof out, 9, &length));
    EXPECT_EQ(22u, length);  // "Printer Unknown Error!"
    std::memset(out, 0, sizeof out);
    // 22 bytes hold the characters but not the terminator. The lookup still succeeds and reports
    // 0, so the length is what was stored and not what the text would need.
    EXPECT_EQ(KAVO_OK, error_catalogue_lookup(KAVO_E_BAD_REPLY, out, 22, 9, &length));
    EXPECT_EQ(0u, length);

    kavo_wchar wide[8];
    // The room of the wide lookup is given in characters, 8 for this array, and not in bytes as in
    // MolFormatErrorW.
    EXPECT_EQ(KAVO_OK, error_catalogue_lookup_wide(KAVO_OK, wide, 8, 4, &length));
    EXPECT_EQ(7u, length);  // seven characters, exactly the room
    EXPECT_EQ(KW("操作成功完成。"), WideString(wide, 7));
}

TEST(ErrorFormatWide, ConcurrentCallsKeepTheirOwnTexts)
{
    // Each thread gets a flag of its own that starts true and can only turn false, so one wrong
    // text among the 2000 calls is remembered and the threads share no test data.
    auto run = [](int32_t code, const WideString& expected, bool* all_right) {
        for (int i = 0; i < 2000; ++i) {
            if (format_w(code, 9) != expected) *all_right = false;
        }
    };
    bool first_right = true;
    bool second_right = true;
    // std::thread stores its own copy of the expected string, so the reference parameter of the
    // lambda stays valid after the temporary is gone. The two texts differ in words and length, so
    // a buffer shared between the calls would show up as a mismatch.
    std::thread first(run, KAVO_E_PARAM, utf16("Parameter is error. Please check the parameter is corrected."),
                      &first_right);
    std::thread second(run, KAVO_E_NO_MEMORY, utf16("There is not enough memory. Please add available memory."),
                       &second_right);
    // Both threads must be joined before the flags are read: the join orders their writes before
    // the checks, and destroying a thread object that is still joinable would end the program.
    first.join();
    second.join();
    EXPECT_TRUE(first_right);
    EXPECT_TRUE(second_right);
}

// The word as the program found it at start-up, before any test could set it.
const int32_t kLastErrorAtLoad = error_get_last();

TEST(ErrorLast, ZeroAtLoadThenWhatWasSet)
{
    // The value was read while the globals were initialised. Calling error_get_last here instead
    // would make the check depend on which tests had run before.
    EXPECT_EQ(0, kLastErrorAtLoad);
    // The setter returns the code it was given, so a caller can store and return an error in one
    // statement.
    EXPECT_EQ(KAVO_E_UNKNOWN_MODEL, error_set_last(KAVO_E_UNKNOWN_MODEL));
    EXPECT_EQ(KAVO_E_UNKNOWN_MODEL, error_get_last());
    // A second code replaces the first; the word keeps the latest error and not the earliest.
    EXPECT_EQ(KAVO_E_NO_MEMORY, error_set_last(KAVO_E_NO_MEMORY));
    EXPECT_EQ(KAVO_E_NO_MEMORY, error_get_last());
}

}  // namespace
