/* A program of the library's users: it creates a handle for a catalogued
 * model, formats a result code's message and destroys the handle. */
#include <stdio.h>
#include <string.h>

#include "kavo_printer.h"

int main(void)
{
    PrinterHandle* handle = NULL;
    char message[256];
    if (MolPrinterCreatorA(&handle, "Jaxo-1") != KAVO_OK || handle == NULL) return 1;
    if (MolFormatErrorA(KAVO_E_BAD_HANDLE, 9, message, 0, sizeof message) != KAVO_OK) return 2;
    if (strncmp(message, "The handle value specified is incorrect.", 40) != 0) return 3;
    if (MolPrinterDestroy(handle) != KAVO_OK) return 4;
    puts("installed library works");
    return 0;
}
