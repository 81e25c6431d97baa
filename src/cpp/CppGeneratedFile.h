// The C++ files of a translation (units, module layers, the external stub)
// are generated files: a file is written only when its text changed, the
// protected areas of the file on disk are kept, lines end as the project
// ends them, and `-genheader` heads them.
#pragma once

#include <string>

namespace Quarnefold {

class DtaGlobalProject;

/// While it lives, the comment delimiters and the markers of protected areas
/// are those of C++, whatever the scripts set.
class CppGenerationSettings {
public:
    CppGenerationSettings();
    ~CppGenerationSettings();
    CppGenerationSettings(const CppGenerationSettings&) = delete;
    CppGenerationSettings& operator=(const CppGenerationSettings&) = delete;

private:
    DtaGlobalProject& project_;
    std::string begin_;
    std::string end_;
    std::string handler_;
};

/// Generates `file` from a text composed with "\n" line ends; the header of
/// `-genheader` names `scriptFile`. Call it under `CppGenerationSettings`.
void writeCppFile(const std::string& file, const std::string& text, const std::string& scriptFile);

} // namespace Quarnefold
