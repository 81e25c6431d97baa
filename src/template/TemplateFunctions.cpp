#include "template/TemplateFunctions.h"

#include "commands/GrfFunction.h"
#include "commands/LocalFrame.h"
#include "core/node/DtaNodeContext.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "template/DtaPatternScript.h"

namespace Quarnefold {

GrfFunction* instantiateTemplateFunction(GrfFunction& templateFunction, DtaScriptVariable& visibility,
                                         const std::string& key) {
    GrfFunction* generic = templateFunction.getGenericInstantiation();
    auto* body = dynamic_cast<DtaPatternScript*>(templateFunction.getPatternTemplateBody());
    if (body == nullptr || generic == nullptr) return generic;

    std::string text;
    {
        // The body is generated on the current "this" node, the key variable
        // holding the requested key.
        DtaScriptVariable* thisNode = DtaNodeContext::getThisNode();
        static const NameId frameName = NameTable::intern("##stack## specialize");
        LocalFrame frame(thisNode != nullptr ? thisNode : &visibility, frameName);
        frame.node().insertAttribute(generic->getTemplateKey())->setValue(key);
        if (body->generateString(text, frame) != 0) return generic;
    }
    text = "{" + text + "}";

    GrfBlock* parent = body->getBlock().getParent();
    if (parent == nullptr) return generic;
    // A script made here is no script of the user's: the current one stays.
    DtaGlobalProject& project = DtaGlobalProject::getInstance();
    DtaScript* current = project.getCurrentScript();
    std::shared_ptr<DtaScript> script =
        DtaScript::createScript(templateFunction.getPatternTemplateBodyKind(), parent);
    project.setCurrentScript(current);
    if (!script) return generic;
    auto* pattern = dynamic_cast<DtaPatternScript*>(script.get());
    if (pattern != nullptr) pattern->readGeneratedFunctionBody();

    GrfFunction* made = parent->addFunction(templateFunction.getName(), key, false);
    if (made == nullptr) return generic;
    for (const GrfFunction::Parameter& p : templateFunction.getParameters())
        made->addParameter(p.name, p.typeWord, p.defaultValue ? p.defaultValue->clone() : nullptr);
    made->setSourceLocation(generic->getSourceFile(), generic->getSourceLocation());
    made->setImplemented(true);
    try {
        UtlTextStream stream{std::string_view(text)};
        DtaScript::FunctionScope scope(*script, templateFunction.getName(), key, false);
        made->addLocalVariable(templateFunction.getName(), PARAMETER_VALUE);
        script->parseBlock(stream, *made);
    } catch (...) {
        // Half a body must not run at the next call.
        templateFunction.removeInstantiation(key);
        throw;
    }
    // Commands of a script with an output point into its output file: such a
    // script lives as long as the instantiation.
    if (pattern != nullptr) made->keepParsingScript(std::move(script));
    return made;
}

} // namespace Quarnefold
