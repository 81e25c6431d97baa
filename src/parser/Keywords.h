// The codes of the statement keywords in the keyword table, and the tests on
// names that the parsers share.
#pragma once

#include <string>

namespace Quarnefold {

enum STATEMENT_CODE : int {
    KW_FOREACH = 1,
    KW_IF,
    KW_DO,
    KW_SWITCH,
    KW_TRY,
    KW_WHILE,
    KW_FUNCTION,
    KW_CONTINUE,
    KW_BREAK,
    KW_FINALLY,
    KW_RETURN,
    KW_EXTERNAL,
    KW_FILE_AS_STANDARD_INPUT,
    KW_STRING_AS_STANDARD_INPUT,
    KW_NOP,
    KW_DECLARE,
    KW_DELAY,
    KW_DEBUG,
    KW_QUANTIFY,
    KW_QUIET,
    KW_LOCAL,
    KW_LOCALREF,
    KW_SET,
    KW_SETALL,
    KW_REF,
    KW_PUSHITEM,
    KW_NEW_PROJECT,
    KW_GENERATED_FILE,
    KW_APPENDED_FILE,
    KW_GENERATED_STRING,
    KW_FORFILE,
    KW_INSERT,
    KW_READONLYHOOK,
    KW_WRITEFILEHOOK,
    KW_MERGE,
    KW_PARSED_FILE,
    KW_SELECT,
    KW_GLOBAL,
    KW_PARSED_STRING,
    KW_EXIT,
    KW_CLASS,
};

/// A statement word or a procedure name of the keyword table.
bool isKeyword(const std::string& name);
/// One of the 77 procedure names.
bool isProcedureName(const std::string& name);

} // namespace Quarnefold
