// Apart from its caller, so that a test program's --wrap of it takes (runner/child_output.h).
#include <signal.h>

#include "runner/child_output.h"

extern "C" void KillChildProcess(int pid) {
    ::kill(pid, SIGKILL);
}
