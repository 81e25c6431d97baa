// Error codes of the server. Written by hand, except between the marks.
#pragma once

enum class Error {
    //##markup##"codes"
};

// The message of an error, for logs.
inline const char* message(Error e) {
    switch (e) {
        //##markup##"messages"
    }
    return "unknown error";
}
