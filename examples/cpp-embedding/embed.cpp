// A C++ program that runs the interpreter in its own process: a command line
// as the launcher would, and a C++ object that stands in for a script.
#include <KXRuntime.h>

#include <cstdio>

using Quarnefold::KXRuntime;

namespace {

// A script compiled ahead of time: its run() is the whole script.
class Greeting : public Quarnefold::EXECUTE_FUNCTION {
public:
    void run() override { KXRuntime::traceLine("from C++: " + KXRuntime::toUpperString("hello")); }
};

} // namespace

int main() {
    Greeting greeting;
    char program[] = "embed", nologo[] = "-nologo";
    char* withScript[] = {program, nologo};
    int status = KXRuntime::entryPoint(2, withScript, &greeting);

    char script[] = "greet.qfs";
    char* withFile[] = {program, script, nologo};
    status += KXRuntime::entryPoint(3, withFile, nullptr);
    std::printf("status %d\n", status);
    return status;
}
