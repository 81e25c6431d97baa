// Each kind of script has its translator; the unit's kind is the script's.
#include "bnf/DtaBNFScript.h"
#include "cpp/CppBNFTranslator.h"
#include "cpp/CppScriptTranslator.h"
#include "cpp/CppTemplateTranslator.h"
#include "parser/DtaScript.h"

namespace Quarnefold {

void translateScriptUnit(CppCompileContext& context, const DtaScript& script, CppCompileContext::Unit& unit,
                         std::set<std::string>& globals) {
    switch (script.getType()) {
    case COMMON_SCRIPT:
    case DESIGN_SCRIPT:
        // A free-parsing script is a common one run with an input file: its
        // reading procedures are built-ins like the others.
        CppScriptTranslator(context, script, unit, globals).translate();
        break;
    case PATTERN_SCRIPT:
        CppTemplateTranslator(context, script, unit, globals).translate();
        break;
    case BNF_SCRIPT:
    case TRANSLATE_SCRIPT:
        translateGrammarUnit(context, static_cast<const DtaBNFScript&>(script), unit, globals);
        break;
    }
}

} // namespace Quarnefold
