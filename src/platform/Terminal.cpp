#include "platform/Terminal.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Quarnefold::platform {

namespace {

int readWaitingByte() {
    struct pollfd p {
        STDIN_FILENO, POLLIN, 0
    };
    int ready;
    do {
        ready = ::poll(&p, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (p.revents & POLLIN) == 0) return -1;
    unsigned char c;
    ssize_t n;
    do {
        n = ::read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? c : -1;
}

} // namespace

bool standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

int pollKey() {
    struct termios saved {};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return readWaitingByte(); // not a terminal
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    int key = readWaitingByte();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return key;
}

} // namespace Quarnefold::platform
