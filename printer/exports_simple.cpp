// The simple export family: each member passes its arguments unchanged to one
// function of the library and returns its result.
#include "kavo_printer.h"
#include "printer/errors.h"

// clang-format off
extern "C" {

KAVO_API int32_t KAVO_CALL MolFormatErrorA(int32_t code, uint32_t langid, char* buf, uint32_t pos, uint32_t size) { return error_format(code, langid, buf, pos, size); }
KAVO_API int32_t KAVO_CALL MolFormatErrorW(int32_t code, uint32_t langid, kavo_wchar* buf, uint32_t pos, uint32_t size) { return error_format_wide(code, langid, buf, pos, size); }

}  // extern "C"
// clang-format on
