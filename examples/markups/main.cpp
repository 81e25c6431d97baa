/*
 * Prints the number and the message of a single error code.
 */
#include <cstdio>

#include "errors.h"

int main() {
    std::printf("%d: %s\n", static_cast<int>(Error::TOO_MANY), message(Error::TOO_MANY));
}
