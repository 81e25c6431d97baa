// A project of its own for each test that changes the project's settings.
#pragma once

#include <string>
#include <vector>

#include "core/files/IncludePaths.h"
#include "core/project/DtaGlobalProject.h"

#include <gtest/gtest.h>

namespace qftest {

using namespace Quarnefold;

// Every test works on a project of its own. The outer project takes back the
// settings changed inside, so they are put back as they were.
class ProjectSettings : public ::testing::Test {
protected:
    ~ProjectSettings() override {
        UtlIncludePaths::setIncludePaths(savedPaths_);
        project_.copySettings(saved_);
        project_.setTextMode(saved_.getTextMode()); // and its end of line
    }

    DtaGlobalProject& first_ = DtaGlobalProject::getInstance();
    DtaGlobalProject saved_;
    DtaGlobalProject project_;
    std::vector<std::string> savedPaths_ = UtlIncludePaths::getIncludePaths();
};

} // namespace qftest
