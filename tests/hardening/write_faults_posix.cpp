/*
 * Gives the faults' errors their errno values for POSIX systems.
 */
#include <cerrno>

#include "write_faults.h"

namespace morvek::test {

const SystemError kDeviceFull = ENOSPC;
const SystemError kIoError = EIO;
const SystemError kAccessDenied = EACCES;

}  // namespace morvek::test
