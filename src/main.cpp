// The launcher. The system keeps 8 bits of an exit status: -1 gives 255, and
// a failure whose low byte is 0 must not read as success.
#include "KXRuntime.h"

int main(int argc, char** argv) {
    int code = Quarnefold::KXRuntime::entryPoint(argc, argv, nullptr);
    if (code != 0 && (code & 0xff) == 0) return 255;
    return code & 0xff;
}
