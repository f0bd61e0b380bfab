// The process's ANSI code page and the user's default language, as Windows
// keeps them for the user's locale.
#include <windows.h>

#include "platform/platform.h"

uint32_t platform_ansi_code_page() { return GetACP(); }

uint16_t platform_user_default_langid() { return GetUserDefaultLangID(); }
