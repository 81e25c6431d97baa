// A scratch folder with the global file state (virtual files, include paths,
// injected failures) put back after each test.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "UtlException.h"
#include "core/files/IncludePaths.h"
#include "core/files/VirtualFiles.h"
#include "platform/FaultInjection.h"
#include "platform/ScratchFolder.h"

namespace Quarnefold::test {

class RuntimeFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        UtlVirtualFiles::clear();
        UtlIncludePaths::setIncludePaths({});
        platform::clearInjectedFailures();
    }
    ScratchFolder scratch;
};

/// The message of the UtlException that `call` throws, "" when it throws none.
template <class Call>
std::string errorOf(Call&& call) {
    try {
        call();
    } catch (const UtlException& e) {
        return e.getMessage();
    }
    return "";
}

} // namespace Quarnefold::test
