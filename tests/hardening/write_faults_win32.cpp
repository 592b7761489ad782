/*
 * Gives the faults' errors their Win32 codes; flush, close and replace share ERROR_WRITE_FAULT.
 */
#include <windows.h>

#include "write_faults.h"

namespace morvek::test {

const SystemError kDeviceFull = ERROR_DISK_FULL;
const SystemError kIoError = ERROR_WRITE_FAULT;
const SystemError kAccessDenied = ERROR_ACCESS_DENIED;

}  // namespace morvek::test
