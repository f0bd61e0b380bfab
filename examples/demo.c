/*
 * demo.c - prints a short receipt with a CODE128 barcode and a QR code through
 * the KAVO printer library, asks the printer for its status and firmware
 * version where the port can answer, then shows the trace log of the run and
 * the message of every result code in English and in Chinese.
 *
 *   demo [SETTINGS]   SETTINGS is a port of the port library, for example
 *                     socket://192.0.2.7 or serial:/dev/ttyUSB0?baud=115200;
 *                     by default the bytes go to receipt.bin in the current
 *                     directory, so no printer is needed.
 */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "kavo_printer.h"

/* Every result code of the library's table, with its name. */
struct result_code {
    int32_t code;
    const char* name;
};
#define DEMO_RESULT_CODE(name, value) {value, #name},
static const struct result_code codes[] = {KAVO_RESULT_CODES(DEMO_RESULT_CODE)};
#undef DEMO_RESULT_CODE

/* UTF-16 to UTF-8, for the terminal; out holds at least 3 bytes per unit + 1. */
static void utf16_to_utf8(const kavo_wchar* in, char* out)
{
    while (*in != 0) {
        unsigned long c = *in++;
        if (c >= 0xD800 && c <= 0xDBFF && *in >= 0xDC00 && *in <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (*in++ - 0xDC00);
        }
        if (c < 0x80) {
            *out++ = (char)c;
        } else if (c < 0x800) {
            *out++ = (char)(0xC0 | (c >> 6));
            *out++ = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = (char)(0xE0 | (c >> 12));
            *out++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *out++ = (char)(0x80 | (c & 0x3F));
        } else {
            *out++ = (char)(0xF0 | (c >> 18));
            *out++ = (char)(0x80 | ((c >> 12) & 0x3F));
            *out++ = (char)(0x80 | ((c >> 6) & 0x3F));
            *out++ = (char)(0x80 | (c & 0x3F));
        }
    }
    *out = '\0';
}

/* Prints a message after a label, indenting the lines after its first. */
static void print_message(const char* label, const char* text)
{
    printf("  %s ", label);
    for (; *text != '\0'; ++text) {
        if (*text == '\r') continue; /* system texts end with CR LF */
        if (*text == '\n') {
            if (text[1] != '\0' && text[1] != '\r') printf("\n     ");
        } else {
            putchar(*text);
        }
    }
    putchar('\n');
}

/* Prints the message of `code` in the language `langid` (9 English, 4 Chinese),
 * taken in UTF-16 so that it shows right on a UTF-8 terminal. */
static void print_code(int32_t code, uint32_t langid, const char* label)
{
    kavo_wchar text[256];
    char utf8[256 * 3 + 1];
    if (MolFormatErrorW(code, langid, text, 0, sizeof text) != KAVO_OK) return;
    utf16_to_utf8(text, utf8);
    print_message(label, utf8);
}

/* Runs one step of the demo and says how it went. */
static int step(const char* what, int32_t result)
{
    char message[256];
    MolFormatErrorA(result, 9, message, 0, sizeof message);
    printf("%-28s %d  %s\n", what, (int)result, message);
    return result == KAVO_OK;
}

/* Prints a file as text, showing CR LF line ends as plain line ends. */
static void print_file(const char* path)
{
    FILE* f = fopen(path, "rb");
    int c;
    if (f == NULL) return;
    while ((c = fgetc(f)) != EOF) {
        if (c != '\r') putchar(c);
    }
    fclose(f);
}

/* The logo at the head of the receipt: an image file shipped with the demo,
 * whose path the build gives; centred, and printed as a raster image. */
#ifndef KAVO_DEMO_LOGO
#define KAVO_DEMO_LOGO "logo.png"
#endif

static int print_logo(PrinterHandle* printer)
{
    if (!step("MolSetAlign (logo)", MolSetAlign(printer, 1))) return 0;
    return step("MolPrintImageA (logo)", MolPrintImageA(printer, KAVO_DEMO_LOGO, 0));
}

/* The items of the receipt, printed as they are. */
static const char* const items[] = {
    "1 x Espresso            2.40\n",
    "1 x Croissant           1.90\n",
    "------------------------------\n",
};

/* Composes the receipt through the exports, one request each: initialise, a
 * centred bold header, the item lines, a double-width bold total, the
 * receipt number as a centred CODE128 barcode (code set B, the text below
 * it), a centred QR code of the receipt's address, feed and cut. Stops at the
 * first step that fails. */
static int compose_receipt(PrinterHandle* printer)
{
    size_t i;
    if (!step("MolPrinterInitialize", MolPrinterInitialize(printer))) return 0;
    if (!print_logo(printer)) return 0;
    if (!step("MolPrintTextA (header)", MolPrintTextA(printer, "KAVO COFFEE\n", 1, 0x02, 0x00))) return 0;
    for (i = 0; i < sizeof items / sizeof items[0]; ++i) {
        if (!step("MolPrintTextA (item)", MolPrintTextA(printer, items[i], 0, 0, 0x00))) return 0;
    }
    if (!step("MolPrintTextA (total)", MolPrintTextA(printer, "TOTAL          4.30\n", 0, 0x02, 0x10))) return 0;
    /* bctype 73: CODE128; width 2, 80 dots high, centred, the text below. */
    if (!step("MolPrintBarCodeA (CODE128)", MolPrintBarCodeA(printer, 73, "{BR-2024-0042", 2, 80, 1, 2))) return 0;
    /* type 103: QR code; error level M (49), module size 6, centred. */
    if (!step("MolPrintSymbolA (QR code)",
              MolPrintSymbolA(printer, 103, "https://kavo.example/r/2024-0042", 49, 6, 0, 1))) {
        return 0;
    }
    if (!step("MolFeedLine", MolFeedLine(printer, 4))) return 0;
    return step("MolCutPaper", MolCutPaper(printer, 0, 0));
}

/* Asks the printer for its state and its firmware version. A file port
 * (the default, receipt.bin) cannot answer: the demo says so and goes on. */
static void ask_printer(PrinterHandle* printer, const char* settings)
{
    uint32_t state = 0;
    uint32_t version[3] = {0, 0, 0};
    if (strncmp(settings, "file:", 5) == 0) {
        printf("%-28s a file port cannot answer: status and version not asked\n", "MolCheckPrinterState");
        return;
    }
    if (step("MolCheckPrinterState", MolCheckPrinterState(printer, &state))) {
        printf("  printer state %u (%s)\n", (unsigned)state,
               state == 0     ? "ready"
               : state == 1   ? "paper end"
               : state == 2   ? "cover open"
               : state == 4   ? "paper near end"
               : state == 128 ? "offline"
                              : "unknown");
    }
    if (step("MolGetPrinterVersion", MolGetPrinterVersion(printer, version, 3))) {
        printf("  firmware version %u.%u.%u\n", (unsigned)version[0], (unsigned)version[1], (unsigned)version[2]);
    }
}

/* Sends the receipt to the port and reports each step. */
static void print_receipt(const char* settings)
{
    PrinterHandle* printer = NULL;
    printf("Printing a receipt on a Jaxo-1 at %s\n", settings);
    if (!step("MolPrinterCreatorA", MolPrinterCreatorA(&printer, "Jaxo-1"))) return;
    if (step("MolPortOpenA", MolPortOpenA(printer, settings))) {
        ask_printer(printer, settings);
        if (compose_receipt(printer)) printf("The receipt went to %s\n", settings);
    }
    step("MolPortClose", MolPortClose(printer));
    step("MolPrinterDestroy", MolPrinterDestroy(printer));
}

int main(int argc, char** argv)
{
    char cwd[4096];
    char settings[4200];
    size_t i;

    if (getcwd(cwd, sizeof cwd) == NULL) strcpy(cwd, ".");
    if (argc > 1) {
        snprintf(settings, sizeof settings, "%s", argv[1]);
    } else {
        char path[4150];
        FILE* out;
        snprintf(path, sizeof path, "%s/receipt.bin", cwd);
        out = fopen(path, "wb"); /* the file port writes into an existing file */
        if (out != NULL) fclose(out);
        snprintf(settings, sizeof settings, "file:%s", path);
    }
    print_receipt(settings);

    printf("\nThe trace log %s/printer_log.txt holds:\n", cwd);
    print_file("printer_log.txt");

    printf("\nThe message of every result code:\n");
    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
        printf("%d %s\n", (int)codes[i].code, codes[i].name);
        print_code(codes[i].code, 9, "en");
        print_code(codes[i].code, 4, "zh");
    }
    /* Positive codes are the operating system's own (English only here). */
    printf("2\n");
    print_code(2, 9, "en");
    return 0;
}
