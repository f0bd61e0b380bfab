#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed is one example reply or command of the encoders' descriptions, laid
out in the input format of its target (see the comment at the top of each
fuzz/<target>_fuzz.cpp). Run it again after changing a seed; the files it
writes are committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ESCPOS, LABEL, ALT = 0x1, 0x2, 0x4


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


# ---- status_reply: class, n, count, then the reply bytes ----------------------
def status(name, cls, n, count, reply):
    write("status_reply", name, bytes([cls, n, count & 0xFF]) + bytes(reply))


status("realtime-offline", ESCPOS, 1, 3, [0x1A, 0x12, 0x13])
status("realtime-paper", ESCPOS, 4, 3, [0x7E, 0x12])
status("transmit-paper", ESCPOS, 1, 3, [0x0F, 0x01, 0x10])
status("auto-paper", ESCPOS, 1, 3, [0x10, 0x00, 0x0F, 0x00])
status("auto-offline-cover", ESCPOS, 1, 3, [0x38, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00])
status("status-bits", ESCPOS, 2, 3, [0x22, 0x00, 0x3F])
status("version", ESCPOS, 1, 3, b"_1.20.3 ")
status("version-count-2", ESCPOS, 1, 2, b"_1.20.3 ")
status("version-stop", ESCPOS, 1, 3, b"_2.255.1 ")
status("version-no-space", ESCPOS, 1, 3, b"_1.2.3")
status("version-no-underscore", ESCPOS, 1, 3, b"1.2.3 ")
status("version-longest", ESCPOS, 1, 3, b"_1.2.3 " + b"x" * 57)
status("version-label", LABEL, 1, 3, [0x01, 0x02, 0xF0])
status("version-alt", ALT | LABEL, 1, 3, b"V1.0")

# ---- qr_size_reply: the reply text ------------------------------------------------
write("qr_size_reply", "size", [0x37, 0x36, 0x31, 0x32, 0x30, 0x1F, 0x39, 0x36, 0x1F, 0x31])
write("qr_size_reply", "wrong-start", [0x37, 0x37, 0x31, 0x1F, 0x32, 0x1F])
write("qr_size_reply", "no-separator", [0x37, 0x36, 0x31, 0x32, 0x30])
write("qr_size_reply", "no-second-separator", [0x37, 0x36, 0x31, 0x32, 0x30, 0x1F, 0x39, 0x36])
write("qr_size_reply", "nineteen", b"76" + b"1" * 8 + b"\x1f" + b"2" * 7 + b"\x1f")
write("qr_size_reply", "eighteen", b"76" + b"1" * 8 + b"\x1f" + b"2" * 6 + b"\x1f")

# ---- raster_header: the block searched ----------------------------------------------
write("raster_header", "at-start", [0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x03, 0x00] + [0xFF] * 6)
write("raster_header", "after-init", [0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF])
write("raster_header", "first-gs-other", [0x1D, 0x21, 0x00, 0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF])
write("raster_header", "header-only", [0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00])
write("raster_header", "largest", [0x1D, 0x76, 0x30, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0x00])

# ---- encoders: encoder, class, flags, start, count, capacity, delta, p0-p2, a, b, c, data ----
ENCODERS = ["barcode", "pdf417_store", "qr_store", "define_user_chars", "tab_positions", "draw_line",
            "draw_rectangle", "command_enable", "nv_write", "card_select", "framed_st_twice", "framed_sx",
            "framed_s1a", "framed_sl", "framed_8", "framed_s18", "framed_rt", "framed_s85", "framed_s84",
            "feed_dots", "reverse_feed_lines", "page_area", "request_version",
            "define_nv_raster", "define_nv_column", "define_download_raster", "define_download_column",
            "store_raster", "store_column", "define_nv_bit_images", "define_downloaded_bit_image", "bit_image",
            "raster_image", "raster_header"]

COUNT_REST, COUNT_16, COUNT_32, COUNT_NEAR_65532 = 0x00, 0x10, 0x20, 0x30


ABSOLUTE_CAPACITY = 0x40
FITTING_COUNT = 0x80
NULL_DATA = 0x01


def enc(name, which, delta, data=b"", cls=ESCPOS, flags=COUNT_REST, start=5, count=0, params=(0, 0, 0),
        a=0, b=0, c=0, capacity=0):
    """delta: free bytes beyond the data count (the command's header when the
    room is exactly enough); with ABSOLUTE_CAPACITY in flags, capacity is
    the buffer's size instead."""
    head = struct.pack("<BIBHIIb3Biii", ENCODERS.index(which), cls, flags, start, count, capacity, delta, *params,
                       a, b, c)
    write("encoders", name, head + bytes(data))


enc("barcode-a", "barcode", 4, b"123", a=6)
enc("barcode-b", "barcode", 4, b"123", a=73)
enc("barcode-short", "barcode", 3, b"123", a=73)
enc("barcode-empty", "barcode", 0, b"", cls=0, a=6)
enc("pdf417-largest", "pdf417_store", 8, b"PDF417", flags=COUNT_NEAR_65532, count=0)
enc("pdf417-too-long", "pdf417_store", 8, b"PDF417", flags=COUNT_NEAR_65532, count=1)
enc("qr-store", "qr_store", 8, b"https://example.com")
enc("qr-store-short", "qr_store", 7, b"ABC")
enc("user-char", "define_user_chars", 6, bytes(6), params=(65, 65, 2))
enc("user-char-range", "define_user_chars", 6, bytes(6), params=(66, 65, 2))
enc("tabs", "tab_positions", 3, bytes([8, 16, 24]))
enc("tabs-33", "tab_positions", 3, bytes(range(1, 34)))
enc("line", "draw_line", 6, bytes(range(11)))
enc("rectangle", "draw_rectangle", 6, bytes(range(13)))
enc("command-enable", "command_enable", 6, bytes([1, 2]), params=(3, 0, 0))
enc("nv-write", "nv_write", 10, b"ABCD", a=258, b=4)
enc("nv-write-low-byte", "nv_write", 10, b"AB\x1fD", a=258, b=4)
enc("card-select", "card_select", 12, bytes([1, 2, 3]))
enc("card-select-empty", "card_select", 12, b"")
enc("framed-st-twice", "framed_st_twice", 38, bytes(8))
enc("framed-st-seven", "framed_st_twice", 36, bytes(7))
for which, v in (("framed_sx", 49), ("framed_s1a", 48), ("framed_sl", 50)):
    enc(which.replace("_", "-"), which, 12, params=(v, 0, 0))
for which, size in (("framed_8", 9), ("framed_s18", 10), ("framed_rt", 10), ("framed_s85", 12), ("framed_s84", 12)):
    enc(which.replace("_", "-"), which, size)
enc("feed-dots-600", "feed_dots", 9, a=600)
enc("feed-dots-511-short", "feed_dots", 8, a=511)
enc("reverse-feed-300", "reverse_feed_lines", 6, a=300)
# x 0, y 0, dx 384, dy 200 (dy is the count), with exactly the 11 bytes it asks for.
for name, model in (("page-area", 0x1101), ("page-area-padded", 0x1102)):
    enc(name, "page_area", 0, cls=(model << 16) | ESCPOS, flags=COUNT_16 | ABSOLUTE_CAPACITY, count=200, c=384,
        capacity=5 + 11)
enc("version-label", "request_version", 13, cls=LABEL)
enc("version-label-short", "request_version", 12, cls=LABEL)

# Graphics: p0, p1 as kc1 kc2 (or bx by, n, x y, m), a and b the width and height, c the mode of GS v 0.
# x 9 by y 2 dots: 2 bytes a row (4 bytes), or 1 byte a column (9 bytes).
enc("define-nv-raster", "define_nv_raster", 16, bytes(4), params=(32, 126, 0), a=9, b=2)
enc("define-nv-raster-short-data", "define_nv_raster", 16, bytes(3), params=(32, 126, 0), a=9, b=2)
enc("define-nv-column", "define_nv_column", 16, bytes(9), params=(65, 65, 0), a=9, b=2)
enc("define-nv-key-127", "define_nv_raster", 16, bytes(4), params=(32, 127, 0), a=9, b=2)
# 8192 dots are 1024 bytes a row: 63 rows (64512 bytes) still fit the short form, 64 need the long one.
enc("define-download-raster-short-form", "define_download_raster", 16, b"\x55", flags=FITTING_COUNT,
    params=(48, 49, 0), a=8192, b=63)
enc("define-download-raster-long-form", "define_download_raster", 18, b"\x55", flags=FITTING_COUNT,
    params=(48, 49, 0), a=8192, b=64)
enc("define-download-column", "define_download_column", 16, b"\xAA", flags=FITTING_COUNT, params=(48, 49, 0),
    a=16, b=24)
# 2047 dots are 256 bytes a row: 255 rows (65280 bytes) in the short form, 256 in the long one.
enc("store-raster-short-form", "store_raster", 15, b"\x0F", flags=FITTING_COUNT, params=(1, 1, 0), a=2047, b=255)
enc("store-raster-long-form", "store_raster", 17, b"\x0F", flags=FITTING_COUNT, params=(1, 1, 0), a=2047, b=256)
enc("store-column-by-2-832", "store_column", 15, b"\xF0", flags=FITTING_COUNT, params=(2, 2, 0), a=8, b=832)
enc("store-column-by-1-832", "store_column", 15, b"\xF0", flags=FITTING_COUNT, params=(2, 1, 0), a=8, b=832)
enc("define-nv-bit-images", "define_nv_bit_images", 3, bytes([1, 0, 1, 0]) + bytes(8), params=(1, 0, 0))
enc("define-downloaded-bit-image", "define_downloaded_bit_image", 4, bytes(48), params=(2, 3, 0))
enc("bit-image-24-dot", "bit_image", 5, bytes(6), params=(33, 0, 0), a=2)
enc("bit-image-24-dot-wrong-count", "bit_image", 5, bytes(12), params=(33, 0, 0), a=2)
enc("bit-image-header-only", "bit_image", 5, flags=NULL_DATA | COUNT_16, count=6, params=(33, 0, 0), a=2)
enc("raster-image", "raster_image", 8, b"\x81", flags=FITTING_COUNT, a=128, b=500, c=48)
enc("raster-image-x-129", "raster_image", 8, b"\x81", flags=FITTING_COUNT, a=129, b=2, c=0)
enc("raster-header", "raster_header", 8, params=(0, 0, 0), a=72, b=100)
enc("raster-header-gs-w", "raster_header", 9, cls=(0x1955 << 16) | ESCPOS, params=(0, 0, 0), a=72, b=100)

# ---- read_until: flags, begin, end - begin, begin byte, end byte, failure, plan, first cut, reply ----
# By default the target adds the begin byte ahead of the reply and the end byte behind it (NO_FRAME: not).
NO_FRAME, END_BELOW_BEGIN, NULL_COUNT, NULL_BUFFER, OVERSTATE, NO_SCRATCH, EMPTY_REGION = 1, 2, 4, 8, 16, 32, 64
READ_FAILED, OPEN_FAILED, NEVER_FAIL = -331, -311, -332


def read(name, reply, flags=0, begin=0, span=32, begin_byte=0, end_byte=0, failure=READ_FAILED, chunks=1,
         fail_at=0, cuts=()):
    plan = (chunks - 1) | (fail_at << 1)
    head = struct.pack("<BHHBBiB", flags, begin, span, begin_byte, end_byte, failure, plan)
    write("read_until", name, head + b"".join(struct.pack("<H", c) for c in cuts) + bytes(reply))


read("version", b"_1.2.3 ")
read("begin-byte", b"ab\x02xyz\x03", flags=NO_FRAME, begin_byte=0x02, end_byte=0x03)
read("begin-4", b"_1.0.0 ", begin=4, span=16)
read("two-polls", b"_1.2.3 ", chunks=2, cuts=(3,))
read("empty-poll-first", b"_1.2.3 ", chunks=2, cuts=(0,))
read("framed", b"12345", begin_byte=0x02, end_byte=0x03)
read("poll-fails", b"_1.2", flags=NO_FRAME, chunks=2, fail_at=2, failure=OPEN_FAILED, cuts=(4,))
read("fills-region", bytes(range(0x20, 0x48)), flags=NO_FRAME, end_byte=0x0A, chunks=2, cuts=(20,))  # 40 into 32
read("no-end-byte", bytes(range(0x20, 0x48)), flags=NO_FRAME, end_byte=0x0A, failure=NEVER_FAIL)
read("overstated", b"_1.2.3 ", flags=OVERSTATE, span=8)
read("end-below-begin", b"x", flags=END_BELOW_BEGIN, begin=20, span=3)
read("empty-region", b"", flags=EMPTY_REGION)
read("null-buffer", b"", flags=NULL_BUFFER)
read("null-buffer-empty-region", b"", flags=NULL_BUFFER | EMPTY_REGION)
read("null-count", b"", flags=NULL_COUNT)
read("no-scratch", b"", flags=NO_SCRATCH)

# ---- port_settings: the settings string ---------------------------------------------
SETTINGS = {
    "socket": b"socket://printer.local",
    "socket-port": b"socket://192.168.1.50:9100",
    "socket-port-0": b"socket://192.168.1.50:0",
    "socket-port-65536": b"socket://host:65536",
    "tcp-ipv6": b"tcp://[fe80::1]:9100",
    "tcp-upper-timeout": b"TCP://host?timeout=5000",
    "serial": b"serial:/dev/ttyS0",
    "serial-uri": b"serial:///dev/ttyUSB0?baud=115200+bits=7+parity=even+stop=2+flow=rtscts",
    "serial-amp": b"serial:/dev/ttyS1?flow=xonxoff&parity=odd&bits=8&stop=1&timeout=1",
    "serial-escape": b"serial:/dev/tty%20A?baud=9600+parity=none+flow=none",
    "serial-bad-baud": b"serial:/dev/ttyS0?baud=12345",
    "serial-bad-flow": b"serial:/dev/ttyS0?flow=dtrdsr",
    "serial-twice": b"serial:/dev/ttyS0?baud=9600+baud=9600",
    "usb": b"usb:",
    "usb-serial": b"usb:?serial=ABC123",
    "usb-ids": b"usb://04B8:0E15?serial=X%2BY&timeout=100",
    "usb-short-id": b"usb://04B8:0E1",
    "file": b"file:/tmp/out.prn",
    "file-uri": b"file:///dev/usb/lp0?timeout=3600000",
    "file-timeout-over": b"file:/x?timeout=3600001",
    "file-authority": b"file://host/x",
    "host-253": b"socket://" + b"h" * 253,
    "host-254": b"socket://" + b"h" * 254,
    "path-4095": b"file:/" + b"p" * 4094,
    "path-4096": b"file:/" + b"p" * 4095,
    "settings-8193": b"file:/" + b"p" * 8187,
}
for name, text in SETTINGS.items():
    write("port_settings", name, text)

# ---- code128: the barcode data ------------------------------------------------------
CODE128 = {
    "code-b": b"{B012",
    "code-a-then-c": b"{A12{C1234",
    "literal-brace": b"{B{{C12",
    "brace-then-c": b"{{{C12",
    "odd-digits": b"{C123",
    "letter-in-c": b"{C12A4",
    "brace-in-c": b"{C12{{34",
    "plain": b"ABC123",
    "c-second-without-brace": b"AC12",
    "c-alone": b"{C",
    "ends-in-brace": b"{B1{",
    "longest": b"{C" + b"7" * 506,
    "too-long": b"{C" + b"7" * 508,
}
for name, text in CODE128.items():
    write("code128", name, text)


# ---- qr_pair_fit: flags, then target, hDots1, vDots1, hDots2, vDots2 (8 bytes each), ----
# ---- the modes of both codes (4 bytes each), an area and a symbol (8 bytes each) and their modes ----
def fit(name, flags, *values, modes=(0, 0, 2, 0), area=(384, 75), symbol=(63, 63), placed=(1, 1)):
    write("qr_pair_fit", name, bytes([flags]) + b"".join(struct.pack("<q", v) for v in values)
          + b"".join(struct.pack("<i", m) for m in modes)
          + b"".join(struct.pack("<q", v) for v in area + symbol)
          + b"".join(struct.pack("<i", m) for m in placed))


SMALL = 1
fit("target-64", SMALL, 64, 21, 21, 25, 25)
fit("multiple", SMALL, 63, 21, 21, 21, 21)
fit("tie", SMALL, 50, 20, 20, 20, 20)
fit("too-tall-target", SMALL, 1600, 21, 21, 21, 21)
fit("second-module-0", SMALL, 16, 21, 21, 45, 45)
fit("half-dots", SMALL, 64, 21, 42, 21, 42)
fit("page-past-32-bits", 0, 2**31 - 2, 1, 2**30, 1, 2**30)
fit("negative", 0, -16, 21, 21, 25, 25)
fit("placed-bottom-right", SMALL, 64, 21, 21, 25, 25, modes=(2, 2, 2, 2), placed=(2, 2))
fit("placed-at-positions", SMALL, 64, 21, 21, 25, 25, modes=(100, 5, 300, 40), placed=(-5, 70000))
fit("placed-past-64-bits", 0, 64, 21, 21, 25, 25, area=(-2**63, 2**63 - 1), symbol=(2**63 - 1, -2**63), placed=(1, 2))


# ---- query_replies: model, query, flags, count, chunk size, module size, then the reply ----
MODELS = ["Jaxo-1", "Korvi-1", "Bexo-1", "Gurin-1", "Korvi-2", "unknown"]
STATE, DRAWER, VERSION, QR_SIZE = range(4)
WRITES_FAIL, READS_FAIL, NULL_OUTPUT, WAITING = 1, 2, 4, 8


def query(name, model, which, reply, flags=0, count=3, chunk=0, module=1):
    write("query_replies", name,
          bytes([MODELS.index(model), which, flags, count & 0xFF, chunk, module]) + bytes(reply))


query("eot4-cover-open", "Jaxo-1", STATE, [0x1A, 0x16, 0x12, 0x12], chunk=1)
query("eot4-paper-end", "Jaxo-1", STATE, [0x12, 0x12, 0x12, 0x7E], chunk=1)
query("eot4-invalid", "Jaxo-1", STATE, [0x12, 0x12, 0x13, 0x12], chunk=1)
query("eot1-offline", "Korvi-1", STATE, [0x1A])
query("paper-end", "Bexo-1", STATE, [0x01])
query("paper-invalid", "Bexo-1", STATE, [0x10])
query("no-method", "Gurin-1", STATE, [])
query("no-byte", "Bexo-1", STATE, [])
query("write-fails", "Jaxo-1", STATE, [0x12], flags=WRITES_FAIL | WAITING)
query("null-state", "Jaxo-1", STATE, [0x12], flags=NULL_OUTPUT)
query("drawer-open", "Jaxo-1", DRAWER, [0x01])
query("drawer-closed", "Jaxo-1", DRAWER, [0x11])
query("drawer-read-fails", "Jaxo-1", DRAWER, [0x01], flags=READS_FAIL | WAITING)
query("version", "Jaxo-1", VERSION, b"_1.20.3 \0")
query("version-chunks", "Jaxo-1", VERSION, b"_1.20.3 \0", chunk=3)
query("version-count-2", "Jaxo-1", VERSION, b"_1.20.3 \0", count=2)
query("version-no-end", "Jaxo-1", VERSION, b"_1.20.3 ")
query("version-malformed", "Jaxo-1", VERSION, b"1.2.3 \0")
query("version-label", "Gurin-1", VERSION, b"\x01\x02\x05\0")
query("qr-size", "Korvi-2", QR_SIZE, b"7621\x1f25\x1f\0")
query("qr-size-half-dots", "Jaxo-1", QR_SIZE, b"7621\x1f21\x1f\0", chunk=4)
query("qr-size-bad", "Jaxo-1", QR_SIZE, b"7721\x1f21\x1f\0")
query("qr-module-0", "Jaxo-1", QR_SIZE, b"7621\x1f21\x1f\0", module=0)

# ---- bmp_file: whole bitmap files ------------------------------------------------
def bmp(width, height, bits, stored_rows, table=(), compression=0, colors_used=0):
    pixels = b""
    for row in stored_rows:
        row = bytes(row)
        pixels += row + b"\0" * (-len(row) % 4)
    offset = 54 + 4 * len(table)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       colors_used, 0)
    return header + info + b"".join(struct.pack("<I", c) for c in table) + pixels


W, K = b"\xff\xff\xff", b"\0\0\0"
TEN_BY_THREE = bmp(10, 3, 24, [W * 9 + K, K * 10, K + W * 9])
write("bmp_file", "rgb-10x3", TEN_BY_THREE)
write("bmp_file", "rgb-mean-127", bmp(4, 1, 24, [b"\x80\x80\x7f" b"\x80\x80\x80" b"\x02\x01\x00" b"\x00\xff\x80"]))
write("bmp_file", "indexed-5x2", bmp(5, 2, 8, [[0, 0, 0, 0, 0], [0, 1, 2, 5, 0]],
                                     table=(0xFFFFFF, 0, 0x7F7F7F), colors_used=3))
write("bmp_file", "indexed-full-table", bmp(3, 3, 8, [[0, 128, 255]] * 3, table=range(0, 256 * 0x010101, 0x010101)))
write("bmp_file", "top-down", bmp(10, -3, 24, [W * 10] * 3))
write("bmp_file", "rle8", bmp(5, 2, 8, [[0] * 5] * 2, table=(0, 0xFFFFFF), compression=1))
write("bmp_file", "one-bit", bmp(16, 2, 1, [[0xF0, 0x0F]] * 2, table=(0, 0xFFFFFF)))
write("bmp_file", "truncated", TEN_BY_THREE[:-1])
write("bmp_file", "headers-only", TEN_BY_THREE[:54])

# ---- packbits: bytes_per_row - 1 (u16), then the raster -------------------------------
def packbits(name, bytes_per_row, raster):
    write("packbits", name, struct.pack("<H", bytes_per_row - 1) + bytes(raster))


packbits("empty-rows", 48, b"\0" * 96)
packbits("examples", 4, b"\x12\x34\x34\x56" b"\x00\x00\xff\x00" b"\x12\x12\x34\x34" b"\xaa\x55\xaa\x55")
# A BB C DD ...: the encoder's worst case.
packbits("single-pair-turns", 72, b"".join(bytes([3 * k % 256] + [(3 * k + 1) % 256] * 2) for k in range(48)))
packbits("long-runs", 300, b"\x07" * 129 + bytes(range(129)) + b"\x00" * 42)
# ---- image_decode: the file's bytes ---------------------------------------------------
# The image fixtures of the tests, every format, good and bad; all but the
# 8000 x 8000 one, whose every mutation that still decodes would spend its
# time reading 64 million pixels.
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures", "images")
for fixture in sorted(os.listdir(FIXTURES)):
    if fixture != "bmp-edge-area.bmp":
        with open(os.path.join(FIXTURES, fixture), "rb") as f:
            write("image_decode", fixture, f.read())
