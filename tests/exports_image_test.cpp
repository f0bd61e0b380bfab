// The image exports and their simple-family members: the export contract
// and the bytes on the wire for every one of them, the failure lines of their
// operations, the ANSI-path forms' path lines and conversion failures, the
// list of paths, and every allocation failure of the list export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "export_contract.h"
#include "image_fixture.h"
#include "kavo_printer.h"
#include "platform/alloc.h"
#include "test_locale.h"
#include "wide_text.h"

namespace {

using export_contract::bytes;
using export_contract::Call;
using export_contract::FakePrinter;
using export_contract::on_model;
using export_contract::result_line;
using export_contract::Row;
using export_contract::row;
using export_contract::same_as;

// 10 x 3: row 0 black at the even columns, row 1 black, row 2 white. Its
// row raster is AA 80 FF C0 00 00; as columns (row 0 in bit 7) C0 40 five
// times over.
bool logo(uint32_t x, uint32_t y) { return y == 1 || (y == 0 && x % 2 == 0); }
// Each row takes two bytes, leftmost dot in the top bit. Row 0 has dots at columns 0, 2, 4, 6 and
// 8, so 10101010 gives AA and 10000000 gives 80; the six bits past column 9 stay zero.
const char kLogoRows[] = "AA 80 FF C0 00 00";
// One byte per column: an even column is black in rows 0 and 1, bits 7 and 6, so C0; an odd one
// only in row 1, so 40. Ten columns are filled up to the next multiple of 8, which adds six zero
// bytes.
const char kLogoBitImage[] = "C0 40 C0 40 C0 40 C0 40 C0 40 00 00 00 00 00 00";  // 16 columns

// The files of every test in this program, written once.
struct Files {
    // The order matters: the paths come first, then the wide copy of one, then the pointer arrays,
    // which take the address of text that must not change afterwards.
    Files()
    {
        // The ANSI exports convert paths by this character set, and the case further down that
        // expects 1113 needs 0xFF to be invalid in it. A test gets the locale as a side effect of
        // its first call to the_files().
        test_locale_use("C.UTF-8");  // file names in UTF-8
        logo_path = files.write("logo.bmp", bmp_file(10, 3, 1, logo));
        text_path = files.write("notes.txt", {'n', 'o', 't', 'e', 's'});
        // Both blank images exist only for their size, so no dot is set. This one is a single row
        // of 577 dots, which define_downloaded_image_wchar refuses with -25.
        wide_image_path = files.write("577x1.bmp", bmp_file(577, 1, 1, [](uint32_t, uint32_t) { return false; }));
        // The bit image command gives its height in one byte, in units of 8 dots. 2100 dots need
        // 263 units, more than the 255 that a byte holds.
        tall_path = files.write("8x2100.bmp", bmp_file(8, 2100, 1, [](uint32_t, uint32_t) { return false; }));
        logo_wide = wide(logo_path);
        // Both entries name the same file, so the list exports must send the image twice.
        two_wide[0] = two_wide[1] = logo_wide.c_str();
        two_ansi[0] = two_ansi[1] = logo_path.c_str();
        long_path = "/tmp/" + std::string(255, 'a');                                    // 260 characters
        // Fills the temporary directory's prefix up to exactly 259 characters: after a prefix of
        // 20 characters come 239 letters. The prefix must be shorter than 259, because the
        // subtraction is unsigned and would wrap.
        longest_path = files.path("") + std::string(259 - files.path("").size(), 'b');  // 259, no such file
    }
    TempFiles files;
    std::string logo_path, text_path, wide_image_path, tall_path, long_path, longest_path;
    WideString logo_wide;
    // These pointers own nothing: they point into logo_wide and logo_path of the same object. A
    // copied Files would still point at the first one's text, so the object is used only by
    // reference.
    const kavo_wchar* two_wide[2];
    const char* two_ansi[2];
};

// The files are written and the locale is set on the first call, not at program start. The object
// then lives until the program exits, which lets rows keep bare pointers into its strings after
// the function that built them has returned.
const Files& the_files()
{
    static const Files files;
    return files;
}

// The path line of an ANSI-path export.
std::string path_line(const char* what, const std::string& path)
{
    return std::string(what) + " File Path(" + path + ").\r\n";
}

// The same request through an ANSI-path form: nothing before the checks,
// then its path lines and everything its UTF-16 form writes.
Row ansi_form(const Row& target, std::string label, Call call, const std::string& path_lines)
{
    // Bytes, trace name, model and result come from the UTF-16 row, so both forms are held to the
    // same request and the same result line.
    Row r = same_as(target, std::move(label), std::move(call));
    // The handle and port checks come before any path line, so a refused call must write the
    // check's line alone.
    r.entry.clear();
    // target.body already starts with the UTF-16 form's entry line, because row() copies the entry
    // into the body. The success trace is therefore path lines, entry line, result line.
    r.body = path_lines + target.body;
    return r;
}

// One table feeds both the contract test and the wire test. UTF-16 and number-only rows come
// first, the ANSI forms are derived from them, and the Mol names are derived from either, so
// expected bytes are written down once per command.
std::vector<Row> image_rows()
{
    const Files& f = the_files();
    const std::string logo_line = f.logo_path;
    // The lambdas below copy these pointers and run after this function has returned. That works
    // because they point into the static Files and not into locals; a pointer into a local string
    // here would dangle.
    const char* path = f.logo_path.c_str();
    const kavo_wchar* wpath = f.logo_wide.c_str();
    // Width 2 and height 1 in units of 8 dots, low byte first, then 2 * 1 * 8 = 16 column bytes.
    const std::string fs_q_image = "02 00 01 00 " + std::string(kLogoBitImage);
    // clang-format off
    const Row nv = row("define_NV_image_wchar(logo, 65, 66)", [=](PrinterHandle* h) { return kavo_printer_define_NV_image_wchar(h, wpath, 65, 66); },
        "+DefineNVImage(kc1=65,kc2=66).\r\n", "DefineNVImage", bytes("1D 28 4C 11 00 30 43 30 41 42 01 0A 00 03 00 31 " + std::string(kLogoRows)));
    // The count byte 02 is followed by two blocks of 20 bytes, 4 of size and 16 of data. The
    // const_cast only fits the parameter type: the list lies in a const object, so an export may
    // read it but must not write to it.
    const Row nv_compatible = row("define_NV_image_compatible_wchar(logo, logo)", [&f](PrinterHandle* h) { return kavo_printer_define_NV_image_compatible_wchar(h, const_cast<const kavo_wchar**>(f.two_wide), 2); },
        "+DefineNVImageCompatible.\r\n", "DefineNVImageCompatible", bytes("1C 71 02 " + fs_q_image + " " + fs_q_image));
    // The trace shows 257 as passed, while the command carries its low byte: 257 - 256 = 1. The
    // length 06 00 counts the six bytes after it.
    const Row print_nv = row("print_NV_image(65, 66, 257, 2)", [](PrinterHandle* h) { return kavo_printer_print_NV_image(h, 65, 66, 257, 2); },
        "+PrintNVImage(kc1=65,kc2=66,horizontal=257,vertical=2).\r\n", "PrintNVImage", bytes("1D 28 4C 06 00 30 45 41 42 01 02"));
    // 257 goes out as 01 and 48 as hex 30. The low byte also decides what is refused: 256 leaves
    // 0, which the failing cases below expect to end in KAVO_E_PARAM.
    const Row print_nv_compatible = row("print_NV_image_compatible(257, 48)", [](PrinterHandle* h) { return kavo_printer_print_NV_image_compatible(h, 257, 48); },
        "+PrintNVImageCompatible(imgno=257,scalemode=48).\r\n", "PrintNVImageCompatible", bytes("1C 70 01 30"));
    // The trace text is compared character for character, so the row must spell it exactly as the
    // export writes it.
    const Row delete_all = row("delete_all_nv_images", [](PrinterHandle* h) { return kavo_printer_delete_all_nv_images(h); },
        "+Delette All NV Image.\r\n", "Delette All NV Image", bytes("1D 28 4C 05 00 30 41 43 4C 52"));
    // The length 11 00 is 17: eleven bytes of parameters and six of raster. The size here is in
    // dots, 0A 00 for 10 across and 03 00 for 3 down.
    const Row downloaded = row("define_downloaded_image_wchar(logo, 65, 66)", [=](PrinterHandle* h) { return kavo_printer_define_downloaded_image_wchar(h, wpath, 65, 66); },
        "+DefineDownloadedImage(kc1=65,kc2=66).\r\n", "DefineDownloadedImage", bytes("1D 28 4C 11 00 30 53 30 41 42 01 0A 00 03 00 31 " + std::string(kLogoRows)));
    // The call takes no scale, yet both the trace and the command show 1 and 1, so the row pins
    // these fixed values as well.
    const Row print_downloaded = row("print_downloaded_image(65, 66)", [](PrinterHandle* h) { return kavo_printer_print_downloaded_image(h, 65, 66); },
        "+PrintDownloadedImage(kc1=65,kc2=66,horizontal=1,vertical=1).\r\n", "PrintDownloadedImage", bytes("1D 28 4C 06 00 30 55 41 42 01 01"));
    // 02 01 is the size in units of 8 dots: the 10 columns are padded to 16 and the 3 rows to 8,
    // which gives 2 * 1 * 8 = 16 data bytes.
    const Row bit_image = row("define_downloaded_image_compatible_wchar(logo)", [=](PrinterHandle* h) { return kavo_printer_define_downloaded_image_compatible_wchar(h, wpath); },
        "+DefineDownloadedBitImage.\r\n", "DefineDownloadedBitImage", bytes("1D 2A 02 01 " + std::string(kLogoBitImage)));
    // 259 is accepted and sent as its low byte, 259 - 256 = 3, whereas a plain 4 is refused in the
    // failing cases below.
    const Row print_bit_image = row("print_downloaded_image_compatible(259)", [](PrinterHandle* h) { return kavo_printer_print_downloaded_image_compatible(h, 259); },
        "+PrintDownloadedBitImage(scalemode=259).\r\n", "PrintDownloadedBitImage", bytes("1D 2F 03"));
    // The length 10 00 is 16: ten bytes of parameters and the six raster bytes.
    const Row buffered = row("define_buffered_image_wchar(logo)", [=](PrinterHandle* h) { return kavo_printer_define_buffered_image_wchar(h, wpath); },
        "+DefineBufferedImage.\r\n", "DefineBufferedImage", bytes("1D 28 4C 10 00 30 70 30 01 01 31 0A 00 03 00 " + std::string(kLogoRows)));
    const Row print_buffered = row("print_buffered_image", [](PrinterHandle* h) { return kavo_printer_print_buffered_image(h); },
        "+PrintBufferedImage.\r\n", "PrintBufferedImage", bytes("1D 28 4C 02 00 30 32"));
    // Unlike the define commands, the width here counts bytes: 02 00 for the two bytes of a row,
    // then 03 00 for three rows.
    const Row print_image = row("print_image_wchar(logo, 1)", [=](PrinterHandle* h) { return kavo_printer_print_image_wchar(h, wpath, 1); },
        "+PrintImage(scalemode=1).\r\n", "PrintImage", bytes("1D 76 30 01 02 00 03 00 " + std::string(kLogoRows)));
    // Model 0x1101: m 32 and the rows compressed, whatever the scale mode.
    const Row print_compressed = on_model("Wendo-1", row("print_image_wchar(logo, 3) on model 0x1101", [=](PrinterHandle* h) { return kavo_printer_print_image_wchar(h, wpath, 3); },
        "+PrintImage(scalemode=3).\r\n", "PrintImage", bytes("1D 76 30 20 02 00 03 00 01 AA 80 01 FF C0 FF 00")));

    const Row nv_a = ansi_form(nv, "define_NV_image(logo, 65, 66)", [=](PrinterHandle* h) { return kavo_printer_define_NV_image(h, path, 65, 66); },
        path_line("Define NV Image", logo_line));
    // One path line is expected for each list entry, so the same file is traced twice before the
    // entry line.
    const Row nv_compatible_a = ansi_form(nv_compatible, "define_NV_image_compatible(logo, logo)", [&f](PrinterHandle* h) { return kavo_printer_define_NV_image_compatible(h, const_cast<const char**>(f.two_ansi), 2); },
        path_line("Define NV Image Compatible", logo_line) + path_line("Define NV Image Compatible", logo_line));
    const Row downloaded_a = ansi_form(downloaded, "define_downloaded_image(logo, 65, 66)", [=](PrinterHandle* h) { return kavo_printer_define_downloaded_image(h, path, 65, 66); },
        path_line("Define Downloaded Image", logo_line));
    const Row bit_image_a = ansi_form(bit_image, "define_downloaded_image_compatible(logo)", [=](PrinterHandle* h) { return kavo_printer_define_downloaded_image_compatible(h, path); },
        path_line("Define Downloaded Image Compatible", logo_line));
    const Row buffered_a = ansi_form(buffered, "define_buffered_image(logo)", [=](PrinterHandle* h) { return kavo_printer_define_buffered_image(h, path); },
        path_line("Define Buffered Image", logo_line));
    const Row print_image_a = ansi_form(print_image, "print_image(logo, 1)", [=](PrinterHandle* h) { return kavo_printer_print_image(h, path, 1); },
        path_line("Print Image", logo_line));

    // A Mol name ending in A is checked against the ANSI row and one ending in W against the
    // UTF-16 row, so it must match in entry line, trace and bytes. A new simple-family export
    // needs only a same_as line here.
    return {nv, nv_compatible, print_nv, print_nv_compatible, delete_all, downloaded, print_downloaded, bit_image,
        print_bit_image, buffered, print_buffered, print_image, print_compressed,
        nv_a, nv_compatible_a, downloaded_a, bit_image_a, buffered_a, print_image_a,
        same_as(print_image_a, "MolPrintImageA", [=](PrinterHandle* h) { return MolPrintImageA(h, path, 1); }),
        same_as(nv_compatible_a, "MolDefineNVImageCompatibleA", [&f](PrinterHandle* h) { return MolDefineNVImageCompatibleA(h, const_cast<const char**>(f.two_ansi), 2); }),
        same_as(print_nv_compatible, "MolPrintNVImageCompatible", [](PrinterHandle* h) { return MolPrintNVImageCompatible(h, 257, 48); }),
        same_as(bit_image_a, "MolDefineDownloadedImageCompatibleA", [=](PrinterHandle* h) { return MolDefineDownloadedImageCompatibleA(h, path); }),
        same_as(print_bit_image, "MolPrintDownloadedImageCompatible", [](PrinterHandle* h) { return MolPrintDownloadedImageCompatible(h, 259); }),
        same_as(nv_a, "MolDefineNVImageA", [=](PrinterHandle* h) { return MolDefineNVImageA(h, path, 65, 66); }),
        same_as(print_nv, "MolPrintNVImage", [](PrinterHandle* h) { return MolPrintNVImage(h, 65, 66, 257, 2); }),
        same_as(downloaded_a, "MolDefineDownloadedImageA", [=](PrinterHandle* h) { return MolDefineDownloadedImageA(h, path, 65, 66); }),
        same_as(print_downloaded, "MolPrintDownloadedImage", [](PrinterHandle* h) { return MolPrintDownloadedImage(h, 65, 66); }),
        same_as(buffered_a, "MolDefineBufferedImageA", [=](PrinterHandle* h) { return MolDefineBufferedImageA(h, path); }),
        same_as(print_buffered, "MolPrintBufferedImage", [](PrinterHandle* h) { return MolPrintBufferedImage(h); }),
        same_as(print_image, "MolPrintImageW", [=](PrinterHandle* h) { return MolPrintImageW(h, wpath, 1); }),
        same_as(nv_compatible, "MolDefineNVImageCompatibleW", [&f](PrinterHandle* h) { return MolDefineNVImageCompatibleW(h, const_cast<const kavo_wchar**>(f.two_wide), 2); }),
        same_as(bit_image, "MolDefineDownloadedImageCompatibleW", [=](PrinterHandle* h) { return MolDefineDownloadedImageCompatibleW(h, wpath); }),
        same_as(nv, "MolDefineNVImageW", [=](PrinterHandle* h) { return MolDefineNVImageW(h, wpath, 65, 66); }),
        same_as(downloaded, "MolDefineDownloadedImageW", [=](PrinterHandle* h) { return MolDefineDownloadedImageW(h, wpath, 65, 66); }),
        same_as(buffered, "MolDefineBufferedImageW", [=](PrinterHandle* h) { return MolDefineBufferedImageW(h, wpath); }),
        same_as(delete_all, "MolDeleteAllNVImages", [](PrinterHandle* h) { return MolDeleteAllNVImages(h); }),
    };
    // clang-format on
}

TEST(ImageExports, KeepTheExportContract)
{
    // A fatal assertion inside a row returns from the helper and not from this test, so the
    // remaining rows still run. Each row gets fresh handles.
    for (const Row& r : image_rows()) export_contract::expect_contract(r);
}

TEST(ImageExports, SendTheirCommandsThroughTheTestPrinter)
{
    // All rows share one test printer, and each row's bytes are looked for behind those of the
    // rows before it. A fatal assertion therefore ends the whole table here, unlike in the
    // contract test.
    export_contract::expect_on_the_wire(image_rows());
}

// An operation that fails: its failure line where it has one, between the
// operation and the result line; nothing sent.
TEST(ImageExports, FailingOperationsWriteTheirFailureLine)
{
    const Files& f = the_files();
    // The lambdas below capture these strings by reference, so they must stay alive until the loop
    // at the end has run the rows.
    const WideString missing = wide(f.files.path("missing.bmp"));
    const WideString wide_image = wide(f.wide_image_path);
    const WideString tall = wide(f.tall_path);
    // row() has set the body to the entry line, so the failure line lands between it and the
    // result line. The rows pass "" as bytes because expect_refused checks that nothing is written
    // and never reads that field.
    auto refused = [](Row r, const std::string& failure, int32_t result, const char* model = "Jaxo-1") {
        r.body += failure;
        r.result = result;
        return on_model(model, r);
    };
    // The file exists but holds only the five letters "notes", so the call ends in 13, where a
    // missing file gives 2.
    const char* text = f.text_path.c_str();
    // clang-format off
    const Row rows[] = {
        refused(row("define_NV_image_wchar of a missing file", [&](PrinterHandle* h) { return kavo_printer_define_NV_image_wchar(h, missing.c_str(), 65, 66); },
            "+DefineNVImage(kc1=65,kc2=66).\r\n", "DefineNVImage", ""), "\tDefine NV Image Fail:2!\r\n", 2),
        refused(row("define_NV_image_compatible_wchar of no image", [&](PrinterHandle* h) { return kavo_printer_define_NV_image_compatible_wchar(h, nullptr, 0); },
            "+DefineNVImageCompatible.\r\n", "DefineNVImageCompatible", ""), "\tDefine NV Image Compatible Fail:-1!\r\n", KAVO_E_PARAM),
        refused(row("print_NV_image(127, 66, 1, 1)", [](PrinterHandle* h) { return kavo_printer_print_NV_image(h, 127, 66, 1, 1); },
            "+PrintNVImage(kc1=127,kc2=66,horizontal=1,vertical=1).\r\n", "PrintNVImage", ""), "", KAVO_E_PARAM),
        refused(row("print_NV_image_compatible(256, 0): n is 0", [](PrinterHandle* h) { return kavo_printer_print_NV_image_compatible(h, 256, 0); },
            "+PrintNVImageCompatible(imgno=256,scalemode=0).\r\n", "PrintNVImageCompatible", ""), "", KAVO_E_PARAM),
        refused(row("delete_all_nv_images without ESC/POS", [](PrinterHandle* h) { return kavo_printer_delete_all_nv_images(h); },
            "+Delette All NV Image.\r\n", "Delette All NV Image", ""), "*Delette All NV Image Fail:-3!\r\n", KAVO_E_MODEL_TYPE, "Gurin-1"),
        refused(row("define_downloaded_image_wchar 577 dots wide", [&](PrinterHandle* h) { return kavo_printer_define_downloaded_image_wchar(h, wide_image.c_str(), 65, 66); },
            "+DefineDownloadedImage(kc1=65,kc2=66).\r\n", "DefineDownloadedImage", ""), "*DefineDownloadedImage Fail:-25!\r\n", KAVO_E_IMAGE_SIZE),
        refused(row("print_downloaded_image(31, 66)", [](PrinterHandle* h) { return kavo_printer_print_downloaded_image(h, 31, 66); },
            "+PrintDownloadedImage(kc1=31,kc2=66,horizontal=1,vertical=1).\r\n", "PrintDownloadedImage", ""), "*PrintDownloadedImage Fail:-1!\r\n", KAVO_E_PARAM),
        refused(row("define_downloaded_image_compatible_wchar 2100 dots high", [&](PrinterHandle* h) { return kavo_printer_define_downloaded_image_compatible_wchar(h, tall.c_str()); },
            "+DefineDownloadedBitImage.\r\n", "DefineDownloadedBitImage", ""), "\tDefine Downloaded Bit Image Command Fail:-1!\r\n", KAVO_E_PARAM),
        refused(row("print_downloaded_image_compatible(4)", [](PrinterHandle* h) { return kavo_printer_print_downloaded_image_compatible(h, 4); },
            "+PrintDownloadedBitImage(scalemode=4).\r\n", "PrintDownloadedBitImage", ""), "", KAVO_E_PARAM),
        refused(row("define_buffered_image_wchar(null)", [](PrinterHandle* h) { return kavo_printer_define_buffered_image_wchar(h, nullptr); },
            "+DefineBufferedImage.\r\n", "DefineBufferedImage", ""), "*DefineBufferedImage Fail:-1!\r\n", KAVO_E_PARAM),
        refused(row("print_buffered_image without ESC/POS", [](PrinterHandle* h) { return kavo_printer_print_buffered_image(h); },
            "+PrintBufferedImage.\r\n", "PrintBufferedImage", ""), "*PrintBufferedImage Fail:-3!\r\n", KAVO_E_MODEL_TYPE, "Gurin-1"),
        refused(row("print_image_wchar(logo, 256)", [&](PrinterHandle* h) { return kavo_printer_print_image_wchar(h, f.logo_wide.c_str(), 256); },
            "+PrintImage(scalemode=256).\r\n", "PrintImage", ""), "\tPrintImage Fail:-1!\r\n", KAVO_E_PARAM),
        // The ANSI forms pass a null path on, traced as (null), and the
        // operation's codes come back through them.
        refused(ansi_form(row("", nullptr, "+DefineNVImage(kc1=65,kc2=66).\r\n", "DefineNVImage", ""), "define_NV_image(null)",
            [](PrinterHandle* h) { return kavo_printer_define_NV_image(h, nullptr, 65, 66); }, "Define NV Image File Path((null)).\r\n"),
            "\tDefine NV Image Fail:-1!\r\n", KAVO_E_PARAM),
        refused(ansi_form(row("", nullptr, "+PrintImage(scalemode=0).\r\n", "PrintImage", ""), "print_image of no image",
            [=](PrinterHandle* h) { return kavo_printer_print_image(h, text, 0); }, path_line("Print Image", text)),
            "\tPrintImage Fail:13!\r\n", 13),
    };
    // clang-format on
    for (const Row& r : rows) export_contract::expect_refused(r);
}

// A call that ends before any result line: exactly `lines` traced, the result,
// nothing sent and the job buffer as it was.
void expect_traced(const std::string& label, const Call& call, const std::string& lines, int32_t result)
{
    SCOPED_TRACE(label);
    // Declared before the printer, so it is destroyed after it and also captures what creating and
    // destroying the handle writes.
    TraceCapture trace;
    FakePrinter printer("Jaxo-1");
    // Returns from this helper only; the calling test goes on with its next case.
    ASSERT_NE(printer.handle, nullptr);
    // With two bytes already waiting, the last check can tell an untouched buffer from one that
    // was emptied or added to.
    export_contract::queue_earlier_request(printer.handle->phelper);
    // Drops whatever creating the handle and queueing the bytes have traced.
    trace.take();
    EXPECT_EQ(call(printer.handle), result);
    // The whole trace must match, so an extra line fails the case too. Calls that do reach a
    // result line can be checked as well: the list test below puts that line into `lines`.
    EXPECT_EQ(trace.take(), lines);
    EXPECT_TRUE(printer.fake.writes.empty());
    EXPECT_EQ(printer.job(), std::string(export_contract::kQueued, 2));
}

TEST(ImageExports, AnsiPathsThatDoNotConvertEndTheCallWithTheirOwnLine)
{
    const Files& f = the_files();
    const std::string& p = f.long_path;  // 260 characters: KAVO_E_BUFFER
    // Points into the static Files, so the lambdas can copy it freely.
    const char* l = p.c_str();
    // The -2 is the text form of KAVO_E_BUFFER, so the two must change together.
    const std::string conv = ",-2)!\r\n";
    // clang-format off
    expect_traced("define_NV_image", [=](PrinterHandle* h) { return kavo_printer_define_NV_image(h, l, 65, 66); },
        path_line("Define NV Image", p) + "*DefineNVImage Fail(Ansi convert error" + conv, KAVO_E_BUFFER);
    // The lambda's own copy of the pointer serves as a list of one entry; the cast only removes
    // the const that a non-mutable lambda gives its copies.
    expect_traced("define_NV_image_compatible", [=](PrinterHandle* h) { return kavo_printer_define_NV_image_compatible(h, const_cast<const char**>(&l), 1); },
        path_line("Define NV Image Compatible", p) + "*DefineNVImageCompatible Fail(Ansi convert error" + conv, KAVO_E_BUFFER);
    expect_traced("define_downloaded_image", [=](PrinterHandle* h) { return kavo_printer_define_downloaded_image(h, l, 65, 66); },
        path_line("Define Downloaded Image", p) + "*DefineDownloadedImage Fail(Ansi convert error" + conv, KAVO_E_BUFFER);
    // The two lines use different names: the path line has the ANSI export's wording, the failure
    // line the trace name of the UTF-16 form.
    expect_traced("define_downloaded_image_compatible", [=](PrinterHandle* h) { return kavo_printer_define_downloaded_image_compatible(h, l); },
        path_line("Define Downloaded Image Compatible", p) + "*DefineDownloadedBitImage Fail(Ansi convert error" + conv, KAVO_E_BUFFER);
    expect_traced("define_buffered_image", [=](PrinterHandle* h) { return kavo_printer_define_buffered_image(h, l); },
        path_line("Define Buffered Image", p) + "*DefineBufferedImage Fail(Ansi convert error" + conv, KAVO_E_BUFFER);
    expect_traced("print_image", [=](PrinterHandle* h) { return kavo_printer_print_image(h, l, 0); },
        path_line("Print Image", p) + "*PrintImage Fail(Ansi convert error" + conv, KAVO_E_BUFFER);

    // An empty path fails the conversion (87), as do bytes that the file
    // names' character set (UTF-8 here) does not hold (1113). On Windows that
    // is the ANSI code page, 1252 under Wine, in which 0xFF is a character.
    expect_traced("print_image of an empty path", [](PrinterHandle* h) { return kavo_printer_print_image(h, "", 0); },
        "Print Image File Path().\r\n*PrintImage Fail(Ansi convert error,87)!\r\n", 87);
#if !defined(_WIN32)
    // The escape \xff ends at the dot only because a dot is no hex digit; a letter from a to f
    // straight after it would be read as part of the number.
    expect_traced("print_image of a path that is no UTF-8", [](PrinterHandle* h) { return kavo_printer_print_image(h, "/tmp/\xff.bmp", 0); },
        "Print Image File Path(/tmp/\xff.bmp).\r\n*PrintImage Fail(Ansi convert error,1113)!\r\n", 1113);
#endif
    // clang-format on

    // 259 characters convert: the UTF-16 form runs and finds no such file.
    TraceCapture trace;
    FakePrinter printer("Jaxo-1");
    trace.take();
    // Together with long_path this pins the limit: 259 characters pass and 260 fail. Result 2
    // comes from the missing file and not from the conversion.
    EXPECT_EQ(kavo_printer_define_buffered_image(printer.handle, f.longest_path.c_str()), 2);
    // The entry line proves that the UTF-16 form was reached, since a failed conversion ends
    // before it.
    EXPECT_EQ(trace.take(), path_line("Define Buffered Image", f.longest_path) +
                                "+DefineBufferedImage.\r\n*DefineBufferedImage Fail:2!\r\n" +
                                result_line("DefineBufferedImage", 2));
}

TEST(ImageExports, TheAnsiListConvertsEachPathUpTo255AndPassesTheCountOn)
{
    const Files& f = the_files();
    const std::string logo_line = path_line("Define NV Image Compatible", f.logo_path);
    // What the UTF-16 form writes when it refuses the list. The cases below put in front of it the
    // path lines of those entries that were converted.
    const std::string refused = "+DefineNVImageCompatible.\r\n\tDefine NV Image Compatible Fail:-1!\r\n" +
                                result_line("DefineNVImageCompatible", KAVO_E_PARAM);
    // An empty vector stands for a null list, so the count can be positive while there is nothing
    // to read.
    auto list = [](std::vector<const char*> paths, int32_t count) {
        // The closure keeps its own copy of the vector, so temporary arguments are fine. It is
        // mutable because data() of a const vector would not give the const char** that the export
        // takes.
        return [paths, count](PrinterHandle* h) mutable {
            return kavo_printer_define_NV_image_compatible(h, paths.empty() ? nullptr : paths.data(), count);
        };
    };
    const char* logo_path = f.logo_path.c_str();
    std::string lines_255;
    for (int i = 0; i < 255; ++i) lines_255 += logo_line;

    // The second path fails: two path lines and the failure, and the UTF-16
    // form is not called.
    expect_traced("second path too long", list({logo_path, f.long_path.c_str()}, 2),
                  logo_line + path_line("Define NV Image Compatible", f.long_path) +
                      "*DefineNVImageCompatible Fail(Ansi convert error,-2)!\r\n",
                  KAVO_E_BUFFER);
    // Counts the operation refuses: converted up to 255, never past it; a
    // null list and a null path are passed on the same way.
    expect_traced("count 0", list({logo_path}, 0), refused, KAVO_E_PARAM);
    // No path line is expected: nothing is read from the list, but the count still reaches the
    // UTF-16 form, which refuses it.
    expect_traced("count -1", list({logo_path}, -1), refused, KAVO_E_PARAM);
    // The largest count that is converted: 255 path lines, and only then the refusal by the
    // operation.
    expect_traced("count 255", list(std::vector<const char*>(255, logo_path), 255), lines_255 + refused, KAVO_E_PARAM);
    // One more and no path is converted at all, not even the first 255: the trace starts with the
    // entry line.
    expect_traced("count 256", list(std::vector<const char*>(256, logo_path), 256), refused, KAVO_E_PARAM);
    expect_traced("null list", list({}, 1), refused, KAVO_E_PARAM);
    // A null path does not stop the list as an overlong one does: it is traced as (null) and
    // passed on, and the refusal comes from the operation.
    expect_traced("a null path", list({logo_path, nullptr}, 2),
                  logo_line + "Define NV Image Compatible File Path((null)).\r\n" + refused, KAVO_E_PARAM);
}

// Every allocation of the ANSI list export failing in turn: first its block
// of path buffers, then those of the operation (the decoder's give 8, the
// operation's own KAVO_E_NO_MEMORY). Nothing is sent, the job buffer stays as
// it was and no block is kept; with none failing the command goes out.
TEST(ImageExports, EveryAllocationOfTheListExportFailsCleanly)
{
    const Files& f = the_files();
    const std::string lines = path_line("Define NV Image Compatible", f.logo_path) +
                              path_line("Define NV Image Compatible", f.logo_path) + "+DefineNVImageCompatible.\r\n";
    unsigned made = 0;
    // Round n lets allocation n fail. The loop normally ends through the break, in the first round
    // where the call needs fewer than n allocations; 100 is only an upper bound.
    for (unsigned n = 1; n < 100; ++n) {
        TraceCapture trace;
        // A new handle for each round, so nothing left by one failure can influence the next.
        FakePrinter printer("Jaxo-1");
        PrinterHandle* h = printer.handle;
        trace.take();
        // Taken once the handle exists, so its own blocks are part of the baseline.
        const long held = alloc_live_blocks();
        // Armed directly before the call, so that allocations made while creating the handle are
        // not counted.
        alloc_fail_after(n);
        const int32_t r = MolDefineNVImageCompatibleA(h, const_cast<const char**>(f.two_ansi), 2);
        // Switches the failure off again before the checks and the destructors run, and gives the
        // number of allocations the call made.
        made = alloc_fail_after(0);
        // The failing allocation was never reached, so the call ran undisturbed. If a call makes
        // 6, rounds 1 to 6 fail and round 7 sees 6 < 7.
        if (made < n) {
            EXPECT_EQ(r, KAVO_OK);
            // Both images travel in one command and one write.
            EXPECT_EQ(printer.fake.writes.size(), 1u);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        // The block for the path buffers is requested before any path is traced, so the failure
        // line stands alone, without path, entry or result line. Its -9 is KAVO_E_NO_MEMORY.
        if (n == 1) {
            EXPECT_EQ(r, KAVO_E_NO_MEMORY);
            EXPECT_EQ(trace.take(), "*DefineNVImageCompatible Fail(Ansi convert error,-9)!\r\n");
        } else {
            EXPECT_TRUE(r == KAVO_E_NO_MEMORY || r == 8) << r;
            // The same code must appear in the failure line, in the result line and as the return
            // value, whichever of the two it is.
            EXPECT_EQ(trace.take(), lines + "\tDefine NV Image Compatible Fail:" + std::to_string(r) + "!\r\n" +
                                        result_line("DefineNVImageCompatible", r));
        }
        EXPECT_TRUE(printer.fake.writes.empty());
        // Empty because nothing was queued beforehand; a partly built command left behind would
        // show up here.
        EXPECT_EQ(printer.job(), "");
        // Every block taken before the failing one must have been given back on the way out.
        EXPECT_EQ(alloc_live_blocks(), held);
    }
    // Guards the loop itself: if the export's allocations were not counted, round 1 would already
    // succeed and no failure would be tested. `made` holds the count of the last, successful
    // round.
    EXPECT_GE(made, 6u);  // the paths, four decodes, the block
}

}  // namespace
