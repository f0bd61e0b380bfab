// platform_image_load of a Windows build that has no image decoder: the GDI+
// decoder takes this file's place. Until then no file can be decoded, which
// is reported as such (13), so every image operation fails cleanly with the
// code of an undecodable file. The image record and its accessors are those
// of platform/posix/decoded_image.cpp, which uses nothing of either system.
#include "platform/image.h"
#include "platform/platform.h"

uint32_t platform_image_load(const kavo_wchar* path, PlatformImage** out)
{
    const bool bad = path == nullptr || out == nullptr;
    const uint32_t code = bad ? PLATFORM_ERROR_INVALID_PARAMETER : PLATFORM_ERROR_INVALID_DATA;
    platform_set_last_error(code);
    return code;
}
