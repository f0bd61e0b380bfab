#include "printer/errors.h"

#include <cstring>

#include "platform/platform.h"
#include "printer/text.h"

// The texts of each code, named after it: ERROR_TEXTS_<name> is its English
// text (ASCII, except the full-width colon, GBK A3 BA, of -1103 and -1104) and
// its Chinese text (GBK bytes, given in the comment above it). The catalogue
// is expanded from the result code table of kavo_printer.h, so a code without
// its texts here does not compile. The texts are the system's own, byte for
// byte: the spellings noted on a row are kept as they are and must not be
// corrected.
// clang-format off
// 操作成功完成。
#define ERROR_TEXTS_KAVO_OK "The operation completed successfully.", "\xb2\xd9\xd7\xf7\xb3\xc9\xb9\xa6\xcd\xea\xb3\xc9\xa1\xa3"
// 参数错误。请检查参数是否正确！
#define ERROR_TEXTS_KAVO_E_PARAM "Parameter is error. Please check the parameter is corrected.", "\xb2\xce\xca\xfd\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xbc\xec\xb2\xe9\xb2\xce\xca\xfd\xca\xc7\xb7\xf1\xd5\xfd\xc8\xb7\xa3\xa1"
// 缓存不足。请增加缓存大小！
#define ERROR_TEXTS_KAVO_E_BUFFER "There is not enough buffer. Please enlarge the buffer size.", "\xbb\xba\xb4\xe6\xb2\xbb\xd7\xe3\xa1\xa3\xc7\xeb\xd4\xf6\xbc\xd3\xbb\xba\xb4\xe6\xb4\xf3\xd0\xa1\xa3\xa1"
// 打印机类型错误。请选择正确的打印机预设类型！
#define ERROR_TEXTS_KAVO_E_MODEL_TYPE "Printer model type is error. Please use the printer with expected type.", "\xb4\xf2\xd3\xa1\xbb\xfa\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xd1\xa1\xd4\xf1\xd5\xfd\xc8\xb7\xb5\xc4\xb4\xf2\xd3\xa1\xbb\xfa\xd4\xa4\xc9\xe8\xc0\xe0\xd0\xcd\xa3\xa1"
// 不支持当前打印机。请使用支持的打印机！
#define ERROR_TEXTS_KAVO_E_NOT_SUPPORTED "Does not support this printer. Please use the supported printer.", "\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xb1\xc7\xb0\xb4\xf2\xd3\xa1\xbb\xfa\xa1\xa3\xc7\xeb\xca\xb9\xd3\xc3\xd6\xa7\xb3\xd6\xb5\xc4\xb4\xf2\xd3\xa1\xbb\xfa\xa3\xa1"
// 指定句柄发生错误。请确认句柄值是否正确和句柄是否被关闭！
// "initialed" and "destroied": the system's own spelling, not to be corrected.
#define ERROR_TEXTS_KAVO_E_BAD_HANDLE "The handle value specified is incorrect. Please confirm the handle value is initialed correctly and not been destroied.", "\xd6\xb8\xb6\xa8\xbe\xe4\xb1\xfa\xb7\xa2\xc9\xfa\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xc8\xb7\xc8\xcf\xbe\xe4\xb1\xfa\xd6\xb5\xca\xc7\xb7\xf1\xd5\xfd\xc8\xb7\xba\xcd\xbe\xe4\xb1\xfa\xca\xc7\xb7\xf1\xb1\xbb\xb9\xd8\xb1\xd5\xa3\xa1"
// 未实现该功能。请与软件供应商确认是否实现该功能！
// "Please confirmed with": the system's own spelling, not to be corrected.
#define ERROR_TEXTS_KAVO_E_NOT_IMPLEMENTED "Program not implemented. Please confirmed with software supplier.", "\xce\xb4\xca\xb5\xcf\xd6\xb8\xc3\xb9\xa6\xc4\xdc\xa1\xa3\xc7\xeb\xd3\xeb\xc8\xed\xbc\xfe\xb9\xa9\xd3\xa6\xc9\xcc\xc8\xb7\xc8\xcf\xca\xc7\xb7\xf1\xca\xb5\xcf\xd6\xb8\xc3\xb9\xa6\xc4\xdc\xa3\xa1"
// 无法识别的打印机型号。请使用正确的打印机型号！
#define ERROR_TEXTS_KAVO_E_UNKNOWN_MODEL "Unable to identify the printer model. Please correct the printer model.", "\xce\xde\xb7\xa8\xca\xb6\xb1\xf0\xb5\xc4\xb4\xf2\xd3\xa1\xbb\xfa\xd0\xcd\xba\xc5\xa1\xa3\xc7\xeb\xca\xb9\xd3\xc3\xd5\xfd\xc8\xb7\xb5\xc4\xb4\xf2\xd3\xa1\xbb\xfa\xd0\xcd\xba\xc5\xa3\xa1"
// 计算机内存不足。请增加可用内存！
#define ERROR_TEXTS_KAVO_E_NO_MEMORY "There is not enough memory. Please add available memory.", "\xbc\xc6\xcb\xe3\xbb\xfa\xc4\xda\xb4\xe6\xb2\xbb\xd7\xe3\xa1\xa3\xc7\xeb\xd4\xf6\xbc\xd3\xbf\xc9\xd3\xc3\xc4\xda\xb4\xe6\xa3\xa1"
// 不是指定的打印机。请更换为指定打印机！
#define ERROR_TEXTS_KAVO_E_NOT_TARGET_PRINTER "There is not the target printer. Please replace it with one target printer.", "\xb2\xbb\xca\xc7\xd6\xb8\xb6\xa8\xb5\xc4\xb4\xf2\xd3\xa1\xbb\xfa\xa1\xa3\xc7\xeb\xb8\xfc\xbb\xbb\xce\xaa\xd6\xb8\xb6\xa8\xb4\xf2\xd3\xa1\xbb\xfa\xa3\xa1"
// 环境配置错误。请正确配置环境！
// "confim": the system's own spelling, not to be corrected.
#define ERROR_TEXTS_KAVO_E_ENVIRONMENT "Environment does not configure correct. Please confim the environment is correct.", "\xbb\xb7\xbe\xb3\xc5\xe4\xd6\xc3\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xd5\xfd\xc8\xb7\xc5\xe4\xd6\xc3\xbb\xb7\xbe\xb3\xa3\xa1"
// 加载图片失败。请确认图片路径或格式是否正确！
#define ERROR_TEXTS_KAVO_E_IMAGE_LOAD "Loading image error. Please check the image file path or image format.", "\xbc\xd3\xd4\xd8\xcd\xbc\xc6\xac\xca\xa7\xb0\xdc\xa1\xa3\xc7\xeb\xc8\xb7\xc8\xcf\xcd\xbc\xc6\xac\xc2\xb7\xbe\xb6\xbb\xf2\xb8\xf1\xca\xbd\xca\xc7\xb7\xf1\xd5\xfd\xc8\xb7\xa3\xa1"
// 图片大小超出范围。请确认图片的大小是否有效！
#define ERROR_TEXTS_KAVO_E_IMAGE_SIZE "Image size out of range. Please check image.", "\xcd\xbc\xc6\xac\xb4\xf3\xd0\xa1\xb3\xac\xb3\xf6\xb7\xb6\xce\xa7\xa1\xa3\xc7\xeb\xc8\xb7\xc8\xcf\xcd\xbc\xc6\xac\xb5\xc4\xb4\xf3\xd0\xa1\xca\xc7\xb7\xf1\xd3\xd0\xd0\xa7\xa3\xa1"
// No text of its own: the default texts.
#define ERROR_TEXTS_KAVO_E_BAD_REPLY ERROR_DEFAULT_TEXTS
// KAVO 打印错误！
#define ERROR_TEXTS_KAVO_E_PRINT "KAVO print error.", "KAVO \xb4\xf2\xd3\xa1\xb4\xed\xce\xf3\xa3\xa1"
// 驱动数据错误。请重新安装正确的驱动程序！
// "Drive" for driver: the system's own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_DRIVER_DATA "Drive data error. Please reinstall the correct driver.", "\xc7\xfd\xb6\xaf\xca\xfd\xbe\xdd\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xd6\xd8\xd0\xc2\xb0\xb2\xd7\xb0\xd5\xfd\xc8\xb7\xb5\xc4\xc7\xfd\xb6\xaf\xb3\xcc\xd0\xf2\xa3\xa1"
// 驱动打印机状态错误。\n请检查打印机状态！
// "Drive" for driver: the system's own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_DRIVER_STATE "Drive printer state error.\nPlease check printer state.", "\xc7\xfd\xb6\xaf\xb4\xf2\xd3\xa1\xbb\xfa\xd7\xb4\xcc\xac\xb4\xed\xce\xf3\xa1\xa3\n\xc7\xeb\xbc\xec\xb2\xe9\xb4\xf2\xd3\xa1\xbb\xfa\xd7\xb4\xcc\xac\xa3\xa1"
// IO错误。\n请确认IO和IO配置的有效性！
#define ERROR_TEXTS_KAVO_E_IO_PORT "IO port error.\nPlease confirm the validity of a serial port and configuration.", "IO\xb4\xed\xce\xf3\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcfIO\xba\xcdIO\xc5\xe4\xd6\xc3\xb5\xc4\xd3\xd0\xd0\xa7\xd0\xd4\xa3\xa1"
// IO错误：配置无效。\n请确认端口的配置！
#define ERROR_TEXTS_KAVO_E_IO_INVALID_SETTING "IO invalid setting.\nPlease confirm IO port configuration.", "IO\xb4\xed\xce\xf3\xa3\xba\xc5\xe4\xd6\xc3\xce\xde\xd0\xa7\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcf\xb6\xcb\xbf\xda\xb5\xc4\xc5\xe4\xd6\xc3\xa3\xa1"
// IO错误：端口名过长。\n请重新设置端口名！
#define ERROR_TEXTS_KAVO_E_IO_NAME_TOO_LONG "IO name too long.\nPlease reset the port name.", "IO\xb4\xed\xce\xf3\xa3\xba\xb6\xcb\xbf\xda\xc3\xfb\xb9\xfd\xb3\xa4\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xc9\xe8\xd6\xc3\xb6\xcb\xbf\xda\xc3\xfb\xa3\xa1"
// IO错误：操作系统版本过低。\n请更新版本！
#define ERROR_TEXTS_KAVO_E_IO_OS_TOO_OLD "Operating system version is too low.\nPlease update version.", "IO\xb4\xed\xce\xf3\xa3\xba\xb2\xd9\xd7\xf7\xcf\xb5\xcd\xb3\xb0\xe6\xb1\xbe\xb9\xfd\xb5\xcd\xa1\xa3\n\xc7\xeb\xb8\xfc\xd0\xc2\xb0\xe6\xb1\xbe\xa3\xa1"
// IO错误：无效句柄
#define ERROR_TEXTS_KAVO_E_IO_INVALID_HANDLE "IO invalid handle.", "IO\xb4\xed\xce\xf3\xa3\xba\xce\xde\xd0\xa7\xbe\xe4\xb1\xfa"
// IO错误：端口未打开。\n请先打开端口！
#define ERROR_TEXTS_KAVO_E_IO_NOT_OPEN "IO port not open.\nPlease open the IO port.", "IO\xb4\xed\xce\xf3\xa3\xba\xb6\xcb\xbf\xda\xce\xb4\xb4\xf2\xbf\xaa\xa1\xa3\n\xc7\xeb\xcf\xc8\xb4\xf2\xbf\xaa\xb6\xcb\xbf\xda\xa3\xa1"
// IO错误：端口已打开。\n请先关闭再尝试打开！
#define ERROR_TEXTS_KAVO_E_IO_ALREADY_OPEN "IO port already open.\nPlease close and try again to open.", "IO\xb4\xed\xce\xf3\xa3\xba\xb6\xcb\xbf\xda\xd2\xd1\xb4\xf2\xbf\xaa\xa1\xa3\n\xc7\xeb\xcf\xc8\xb9\xd8\xb1\xd5\xd4\xd9\xb3\xa2\xca\xd4\xb4\xf2\xbf\xaa\xa3\xa1"
// IO错误：打开失败。\n请确认配置是否正确！
#define ERROR_TEXTS_KAVO_E_IO_OPEN_FAILED "IO port open failed.\nPlease confirm the configuration is correct.", "IO\xb4\xed\xce\xf3\xa3\xba\xb4\xf2\xbf\xaa\xca\xa7\xb0\xdc\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcf\xc5\xe4\xd6\xc3\xca\xc7\xb7\xf1\xd5\xfd\xc8\xb7\xa3\xa1"
// IO错误：获取属性错误。\n请重新获取！
#define ERROR_TEXTS_KAVO_E_IO_GET_ATTRIBUTES "Get IO port attributes error.\nPlease get back again.", "IO\xb4\xed\xce\xf3\xa3\xba\xbb\xf1\xc8\xa1\xca\xf4\xd0\xd4\xb4\xed\xce\xf3\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xbb\xf1\xc8\xa1\xa3\xa1"
// IO错误：设置属性错误。\n请重新设置！
#define ERROR_TEXTS_KAVO_E_IO_SET_ATTRIBUTES "Set IO port attributes error.\nPlease reset.", "IO\xb4\xed\xce\xf3\xa3\xba\xc9\xe8\xd6\xc3\xca\xf4\xd0\xd4\xb4\xed\xce\xf3\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xc9\xe8\xd6\xc3\xa3\xa1"
// IO错误：写入数据失败。\n请确认端口是否打开！
#define ERROR_TEXTS_KAVO_E_IO_WRITE_FAILED "IO port write failed.\nPlease confirm IO port is open.", "IO\xb4\xed\xce\xf3\xa3\xba\xd0\xb4\xc8\xeb\xca\xfd\xbe\xdd\xca\xa7\xb0\xdc\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcf\xb6\xcb\xbf\xda\xca\xc7\xb7\xf1\xb4\xf2\xbf\xaa\xa3\xa1"
// IO错误：写入数据超时。\n请重新写入数据！
#define ERROR_TEXTS_KAVO_E_IO_WRITE_TIMEOUT "IO port write timeout.\nPlease write again.", "IO\xb4\xed\xce\xf3\xa3\xba\xd0\xb4\xc8\xeb\xca\xfd\xbe\xdd\xb3\xac\xca\xb1\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xd0\xb4\xc8\xeb\xca\xfd\xbe\xdd\xa3\xa1"
// IO错误：读取失败。\n请确认端口是否打开！
#define ERROR_TEXTS_KAVO_E_IO_READ_FAILED "IO port read failed.\nPlease confirm IO port is open.", "IO\xb4\xed\xce\xf3\xa3\xba\xb6\xc1\xc8\xa1\xca\xa7\xb0\xdc\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcf\xb6\xcb\xbf\xda\xca\xc7\xb7\xf1\xb4\xf2\xbf\xaa\xa3\xa1"
// IO错误：读取数据超时。\n请重新读取！
#define ERROR_TEXTS_KAVO_E_IO_READ_TIMEOUT "IO port read timeout.\nPlease read again.", "IO\xb4\xed\xce\xf3\xa3\xba\xb6\xc1\xc8\xa1\xca\xfd\xbe\xdd\xb3\xac\xca\xb1\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xb6\xc1\xc8\xa1\xa3\xa1"
// IO错误：刷新缓冲失败。
#define ERROR_TEXTS_KAVO_E_IO_FLUSH_FAILED "IO flush failed.", "IO\xb4\xed\xce\xf3\xa3\xba\xcb\xa2\xd0\xc2\xbb\xba\xb3\xe5\xca\xa7\xb0\xdc\xa1\xa3"
// 无效串口波特率。\n请重新设置！
#define ERROR_TEXTS_KAVO_E_IO_BAUDRATE "IO serial invalid baudrate.\nPlease reset.", "\xce\xde\xd0\xa7\xb4\xae\xbf\xda\xb2\xa8\xcc\xd8\xc2\xca\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xc9\xe8\xd6\xc3\xa3\xa1"
// 网卡连接失败。\n请确认网络打印机处于可连接状态！
#define ERROR_TEXTS_KAVO_E_IO_NETWORK_CONNECT "Cannot connect the target network printer.\nPlease confirm the network printer is online and in the same network.", "\xcd\xf8\xbf\xa8\xc1\xac\xbd\xd3\xca\xa7\xb0\xdc\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcf\xcd\xf8\xc2\xe7\xb4\xf2\xd3\xa1\xbb\xfa\xb4\xa6\xd3\xda\xbf\xc9\xc1\xac\xbd\xd3\xd7\xb4\xcc\xac\xa3\xa1"
// 无效握手协议。\n请重新设置！
#define ERROR_TEXTS_KAVO_E_IO_HANDSHAKE "IO serial invalid handshake.\nPlease reset.", "\xce\xde\xd0\xa7\xce\xd5\xca\xd6\xd0\xad\xd2\xe9\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xc9\xe8\xd6\xc3\xa3\xa1"
// 无效USB路径。\n请重新设置！
#define ERROR_TEXTS_KAVO_E_IO_USB_PATH "Invalid usb path.\nPlease reset.", "\xce\xde\xd0\xa7USB\xc2\xb7\xbe\xb6\xa1\xa3\n\xc7\xeb\xd6\xd8\xd0\xc2\xc9\xe8\xd6\xc3\xa3\xa1"
// 未找到USB设备。\n请确认已连接指定的USB打印机并打开电源！
#define ERROR_TEXTS_KAVO_E_IO_USB_NOT_FOUND "Usb Device not found.\nPlease confirm the target printer is connected and power on.", "\xce\xb4\xd5\xd2\xb5\xbdUSB\xc9\xe8\xb1\xb8\xa1\xa3\n\xc7\xeb\xc8\xb7\xc8\xcf\xd2\xd1\xc1\xac\xbd\xd3\xd6\xb8\xb6\xa8\xb5\xc4USB\xb4\xf2\xd3\xa1\xbb\xfa\xb2\xa2\xb4\xf2\xbf\xaa\xb5\xe7\xd4\xb4\xa3\xa1"
// USB设备运行中。\n请稍候操作！
#define ERROR_TEXTS_KAVO_E_IO_USB_BUSY "Usb device busy.\nPlease wait.", "USB\xc9\xe8\xb1\xb8\xd4\xcb\xd0\xd0\xd6\xd0\xa1\xa3\n\xc7\xeb\xc9\xd4\xba\xf2\xb2\xd9\xd7\xf7\xa3\xa1"
// 未进入读MSR模式。请先进入MSR读模式！
// No blank after "ready.": the system's own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_MSR_NOT_READY "MSR track not ready.Please first enter into the MSR read mode.", "\xce\xb4\xbd\xf8\xc8\xeb\xb6\xc1MSR\xc4\xa3\xca\xbd\xa1\xa3\xc7\xeb\xcf\xc8\xbd\xf8\xc8\xebMSR\xb6\xc1\xc4\xa3\xca\xbd\xa3\xa1"
// 未进入读SCR模式。请先进入读SCR模式！
#define ERROR_TEXTS_KAVO_E_SMART_CARD_NOT_READY "Smart card not ready. Please first enter into the Smart card read mode.", "\xce\xb4\xbd\xf8\xc8\xeb\xb6\xc1SCR\xc4\xa3\xca\xbd\xa1\xa3\xc7\xeb\xcf\xc8\xbd\xf8\xc8\xeb\xb6\xc1SCR\xc4\xa3\xca\xbd\xa3\xa1"
// 磁头加密设置错误。请重新设置！
#define ERROR_TEXTS_KAVO_E_SET_ENCRYPT_HEAD "Error set Encrypt head. Please retry.", "\xb4\xc5\xcd\xb7\xbc\xd3\xc3\xdc\xc9\xe8\xd6\xc3\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xd6\xd8\xd0\xc2\xc9\xe8\xd6\xc3\xa3\xa1"
// 磁头信息解密异常。请重读！
#define ERROR_TEXTS_KAVO_E_DECRYPT_HEAD_DATA "Error decrypt head data. Please retry.", "\xb4\xc5\xcd\xb7\xd0\xc5\xcf\xa2\xbd\xe2\xc3\xdc\xd2\xec\xb3\xa3\xa1\xa3\xc7\xeb\xd6\xd8\xb6\xc1\xa3\xa1"
// LIBUSB执行成功。
#define ERROR_TEXTS_KAVO_E_USB_SUCCESS "The LIBUSB operation completed successfully.", "LIBUSB\xd6\xb4\xd0\xd0\xb3\xc9\xb9\xa6\xa1\xa3"
// LIBUSB：IO 错误。请查看IO设置！
#define ERROR_TEXTS_KAVO_E_USB_IO "LIBUSB: IO error. Please check IO settings.", "LIBUSB\xa3\xbaIO \xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xb2\xe9\xbf\xb4IO\xc9\xe8\xd6\xc3\xa3\xa1"
// LIBUSB：无效参数。请检查参数是否正确！
#define ERROR_TEXTS_KAVO_E_USB_INVALID_PARAM "LIBUSB error: Invalid param. Please check the parameters are corrected.", "LIBUSB\xa3\xba\xce\xde\xd0\xa7\xb2\xce\xca\xfd\xa1\xa3\xc7\xeb\xbc\xec\xb2\xe9\xb2\xce\xca\xfd\xca\xc7\xb7\xf1\xd5\xfd\xc8\xb7\xa3\xa1"
// LIBUSB：IO访问错误。请确认访问权限！
#define ERROR_TEXTS_KAVO_E_USB_ACCESS "LIBUSB\xa3\xbaIO Access Error. Please confirm have assigned access right.", "LIBUSB\xa3\xbaIO\xb7\xc3\xce\xca\xb4\xed\xce\xf3\xa1\xa3\xc7\xeb\xc8\xb7\xc8\xcf\xb7\xc3\xce\xca\xc8\xa8\xcf\xde\xa3\xa1"
// LIBUSB：没有IO设备。
// "deviced": the system's own spelling, not to be corrected.
#define ERROR_TEXTS_KAVO_E_USB_NO_DEVICE "LIBUSB\xa3\xbaNo IO Device. Please confirm the deviced has connected.", "LIBUSB\xa3\xba\xc3\xbb\xd3\xd0IO\xc9\xe8\xb1\xb8\xa1\xa3"
// LIBUSB：查找不到IO设备。请确认已连接IO设备！
#define ERROR_TEXTS_KAVO_E_USB_NOT_FOUND "LIBUSB: No found IO device. Please attach the IO device.", "LIBUSB\xa3\xba\xb2\xe9\xd5\xd2\xb2\xbb\xb5\xbdIO\xc9\xe8\xb1\xb8\xa1\xa3\xc7\xeb\xc8\xb7\xc8\xcf\xd2\xd1\xc1\xac\xbd\xd3IO\xc9\xe8\xb1\xb8\xa3\xa1"
// LIBUSB：IO 忙。请稍后重试！
// "execute lately": the system's own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_USB_BUSY "LIBUSB: IO busy. Please execute lately.", "LIBUSB\xa3\xbaIO \xc3\xa6\xa1\xa3\xc7\xeb\xc9\xd4\xba\xf3\xd6\xd8\xca\xd4\xa3\xa1"
// LIBUSB：超时错。请查看打印机是否正常以及超时设置是否正确！
// No blank after "Timeout.": the system's own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_USB_TIMEOUT "LIBUSB: IO Timeout.Please check the device is operating normally and the timeout setting is correct.", "LIBUSB\xa3\xba\xb3\xac\xca\xb1\xb4\xed\xa1\xa3\xc7\xeb\xb2\xe9\xbf\xb4\xb4\xf2\xd3\xa1\xbb\xfa\xca\xc7\xb7\xf1\xd5\xfd\xb3\xa3\xd2\xd4\xbc\xb0\xb3\xac\xca\xb1\xc9\xe8\xd6\xc3\xca\xc7\xb7\xf1\xd5\xfd\xc8\xb7\xa3\xa1"
// LIBUSB：溢出错误。
#define ERROR_TEXTS_KAVO_E_USB_OVERFLOW "LIBUSB: overflow error.", "LIBUSB\xa3\xba\xd2\xe7\xb3\xf6\xb4\xed\xce\xf3\xa1\xa3"
// LIBUSB错误：管道异常。
#define ERROR_TEXTS_KAVO_E_USB_PIPE "LIBUSB error: pipe error.", "LIBUSB\xb4\xed\xce\xf3\xa3\xba\xb9\xdc\xb5\xc0\xd2\xec\xb3\xa3\xa1\xa3"
// LIBUSB错误：操作中断。请重新操作！
// The two blanks after "error:" and none after "interrupted.": the system's
// own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_USB_INTERRUPTED "LIBUSB error:  Operate interrupted.Please try again.", "LIBUSB\xb4\xed\xce\xf3\xa3\xba\xb2\xd9\xd7\xf7\xd6\xd0\xb6\xcf\xa1\xa3\xc7\xeb\xd6\xd8\xd0\xc2\xb2\xd9\xd7\xf7\xa3\xa1"
// LIBUSB错误：内存不足。请检查内存状态！
// No blank after "memory.": the system's own wording, not to be corrected.
#define ERROR_TEXTS_KAVO_E_USB_NO_MEMORY "LIBUSB error: No memory.Please check memory state.", "LIBUSB\xb4\xed\xce\xf3\xa3\xba\xc4\xda\xb4\xe6\xb2\xbb\xd7\xe3\xa1\xa3\xc7\xeb\xbc\xec\xb2\xe9\xc4\xda\xb4\xe6\xd7\xb4\xcc\xac\xa3\xa1"
// LIBUSB错误：不支持当前操作。请检查当前操作！
#define ERROR_TEXTS_KAVO_E_USB_NOT_SUPPORTED "LIBUSB error: Not supported. Please check current operation.", "LIBUSB\xb4\xed\xce\xf3\xa3\xba\xb2\xbb\xd6\xa7\xb3\xd6\xb5\xb1\xc7\xb0\xb2\xd9\xd7\xf7\xa1\xa3\xc7\xeb\xbc\xec\xb2\xe9\xb5\xb1\xc7\xb0\xb2\xd9\xd7\xf7\xa3\xa1"
// LIBUSB未知错误。
// "Unknow": the system's own spelling, not to be corrected.
#define ERROR_TEXTS_KAVO_E_USB_OTHER "LIBUSB Unknow Error.", "LIBUSB\xce\xb4\xd6\xaa\xb4\xed\xce\xf3\xa1\xa3"
// 未知错误!
#define ERROR_DEFAULT_TEXTS "Printer Unknown Error!", "\xce\xb4\xd6\xaa\xb4\xed\xce\xf3!"
// clang-format on

#define ERROR_CATALOGUE_ROW(name, value) {name, ERROR_TEXTS_##name},
const ErrorText error_catalogue[] = {KAVO_RESULT_CODES(ERROR_CATALOGUE_ROW)};
#undef ERROR_CATALOGUE_ROW
const uint32_t error_catalogue_size = sizeof error_catalogue / sizeof error_catalogue[0];

const ErrorText error_default_text = {0, ERROR_DEFAULT_TEXTS};

std::atomic<int32_t> module_last_error{0};

thread_local char message_ansi_buffer[MESSAGE_ANSI_BUFFER_SIZE];

namespace {

// FormatMessage's language: the caller's identifier with the default
// sub-language bit, so that 0 asks for the user's default language.
constexpr uint32_t kSublangDefault = 0x400;

// Every text of both catalogues and of the system messages is shorter than
// this, so a UTF-16 region of at least this many characters behaves as one of
// any larger size.
constexpr uint32_t kWideWorkChars = 512;

// The lowest and the highest code of the table; every row lies between them.
constexpr int32_t kLowestCode = KAVO_E_USB_OTHER;
constexpr int32_t kHighestCode = KAVO_OK;
#define ERROR_IN_RANGE(name, value) static_assert(name >= kLowestCode && name <= kHighestCode, #name);
KAVO_RESULT_CODES(ERROR_IN_RANGE)
#undef ERROR_IN_RANGE

const ErrorText& find_text(int32_t code)
{
    for (uint32_t i = 0; i < error_catalogue_size; ++i) {
        if (error_catalogue[i].code == code) return error_catalogue[i];
    }
    return error_default_text;
}

const char* text_for(int32_t code, uint32_t langid)
{
    const ErrorText& row = find_text(code);
    return langid == ERROR_LANG_CHINESE ? row.chinese : row.english;
}

uint32_t message_langid(uint32_t langid) { return (langid & 0xFFFF) | kSublangDefault; }

uint32_t effective_langid(int32_t code, uint32_t langid)
{
    if (langid == 0 && code < 1) return platform_user_default_langid() & 0x3FF;
    return langid;
}

// The system's code after a failed platform call (never 0 for a failure).
int32_t system_failure()
{
    const uint32_t code = platform_get_last_error();
    return code != 0 ? static_cast<int32_t>(code) : static_cast<int32_t>(PLATFORM_ERROR_MR_MID_NOT_FOUND);
}

}  // namespace

int32_t error_copy_text(char* dst, int32_t capacity, const char* text)
{
    if (dst == nullptr || text == nullptr) return KAVO_E_PARAM;
    const size_t length = std::strlen(text);
    if (capacity <= 0 || static_cast<size_t>(capacity) <= length) return KAVO_E_BUFFER;
    std::memcpy(dst, text, length + 1);
    return KAVO_OK;
}

int32_t error_catalogue_lookup(int32_t code, char* out, int32_t capacity, uint32_t langid, uint32_t* length)
{
    if (out == nullptr) return KAVO_E_PARAM;
    error_copy_text(out, capacity, text_for(code, langid));  // too small: out stays as it was
    if (length != nullptr) *length = capacity > 0 ? static_cast<uint32_t>(strnlen(out, capacity)) : 0;
    return KAVO_OK;
}

int32_t error_catalogue_lookup_wide(int32_t code, kavo_wchar* out, int32_t capacity_chars, uint32_t langid,
                                    uint32_t* length)
{
    if (out == nullptr) return KAVO_E_PARAM;
    std::memset(message_ansi_buffer, 0, sizeof message_ansi_buffer);
    uint32_t bytes = 0;
    error_catalogue_lookup(code, message_ansi_buffer, sizeof message_ansi_buffer, langid, &bytes);
    // The catalogue is GBK (its English texts are ASCII, or GBK's full-width
    // colon), so it is read as GBK whatever the process's code page is.
    uint32_t written = 0;
    const int32_t result = text_code_page_to_wide(PLATFORM_CP_GBK, out, capacity_chars, message_ansi_buffer,
                                                  static_cast<int32_t>(bytes), &written);
    if (result != KAVO_OK) return result;
    if (length != nullptr) *length = written;
    return KAVO_OK;
}

int32_t error_format_message(int32_t code, char* out, uint32_t capacity, uint32_t langid, uint32_t* length)
{
    if (code < 1) {
        const int32_t cap = capacity > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(capacity);
        return error_catalogue_lookup(code, out, cap, langid, length);
    }
    platform_set_last_error(0);
    const uint32_t n =
        platform_format_system_message(static_cast<uint32_t>(code), message_langid(langid), out, capacity);
    if (n == 0) return system_failure();
    if (length != nullptr) *length = n;
    return KAVO_OK;
}

int32_t error_format_message_wide(int32_t code, kavo_wchar* out, uint32_t capacity_chars, uint32_t langid,
                                  uint32_t* length)
{
    if (code < 1) {
        const int32_t cap =
            capacity_chars > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(capacity_chars);
        return error_catalogue_lookup_wide(code, out, cap, langid, length);
    }
    platform_set_last_error(0);
    const uint32_t n =
        platform_format_system_message_wide(static_cast<uint32_t>(code), message_langid(langid), out, capacity_chars);
    if (n == 0) return system_failure();
    if (length != nullptr) *length = n;
    return KAVO_OK;
}

int32_t error_format(int32_t code, uint32_t langid, char* buf, uint32_t pos, uint32_t size)
{
    if (buf == nullptr || pos > size) return KAVO_E_PARAM;
    char* region = buf + pos;
    const uint32_t capacity = size - pos;
    std::memset(region, 0, capacity);
    uint32_t length = 0;
    return error_format_message(code, region, capacity, effective_langid(code, langid), &length);
}

int32_t error_format_wide(int32_t code, uint32_t langid, kavo_wchar* buf, uint32_t pos, uint32_t size)
{
    if (buf == nullptr || pos > size) return KAVO_E_PARAM;
    // pos counts bytes and may be odd, so the region is reached byte-wise: the
    // text is formed in an aligned block and copied over.
    unsigned char* region = reinterpret_cast<unsigned char*>(buf) + pos;
    const uint32_t chars = (size - pos) / 2;
    std::memset(region, 0, static_cast<size_t>(chars) * 2);
    kavo_wchar work[kWideWorkChars] = {};
    const uint32_t work_chars = chars < kWideWorkChars ? chars : kWideWorkChars;
    uint32_t length = 0;
    const int32_t result = error_format_message_wide(code, work, work_chars, effective_langid(code, langid), &length);
    std::memcpy(region, work, static_cast<size_t>(work_chars) * 2);
    return result;
}

const char* error_name(int32_t code)
{
    // Only a value within the table's range may be converted to the enum.
    if (code < kLowestCode || code > kHighestCode) return nullptr;
    // No default: the compiler (-Wswitch, an error here) refuses an
    // enumerator of kavo_result that has no row in the table.
    switch (static_cast<kavo_result>(code)) {
#define ERROR_NAME_CASE(name, value) \
    case name:                       \
        return #name;
        KAVO_RESULT_CODES(ERROR_NAME_CASE)
#undef ERROR_NAME_CASE
    }
    return nullptr;
}

int32_t error_get_last() { return module_last_error.load(std::memory_order_relaxed); }

int32_t error_set_last(int32_t code)
{
    module_last_error.store(code, std::memory_order_relaxed);
    return code;
}
