/*
 * Rewrites grammar rules in the text of the script before they are parsed. parseTransformRules()
 * reads a filter and two optional translation scripts and appends them as one set to
 * transformRules_. For a rule whose name has just been read, applyTransformRules() cuts header and
 * body out of the stream and offers them to the sets in order, until one accepts the name. That
 * set's transform() puts the translated text into the same stream, and the position returns to
 * just after the name, so that parsing goes on over the changed text.
 */
#include "bnf/BNFTransformRules.h"

#include "KXRuntime.h"
#include "bnf/DtaTranslateScript.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"
#include "core/stream/UtlTextStream.h"
#include "parser/ParserSupport.h"

namespace Quarnefold {

using namespace parsing;

BNFTransformRules::BNFTransformRules() = default;
BNFTransformRules::~BNFTransformRules() = default;

namespace {

/// The translation of a rule text; the text itself when it does not match.
/// No generation header: the result lands inside the grammar.
std::string translated(DtaTranslateScript& script, const std::string& text) {
    std::string output = text;
    DtaScriptVariable& root = DtaGlobalProject::getInstance().getRoot();
    std::string result;
    // Needs both a zero code and a matched run. Otherwise anything already written to `result` is
    // discarded and the rule text stays as it was.
    if (script.translateString(text, result, root) == 0 && script.lastRunMatched()) output = result;
    return output;
}

} // namespace

// Answers whether the filter accepted the rule, not whether the text changed: false lets the
// caller try the next set, true ends the search. Both locations refer to the stream before any
// edit.
bool BNFTransformRules::transform(UtlTextStream& script, int headerLocation, int bodyLocation,
                                  const std::string& ruleName, const std::string& header,
                                  const std::string& body) {
    // A temporary tree that lives for this call only. The filter sees the rule name as `x`, and an
    // empty value means refusal.
    DtaScriptVariable scope(nullptr, "");
    scope.insertNode("x")->setValue(ruleName);
    if (filter_->getValue(scope).empty()) return false;
    int shift = 0;
    if (header_ != nullptr) {
        std::string text = translated(*header_, header);
        if (text != header) {
            script.insertText(text, headerLocation, static_cast<int>(header.size()));
            // The header stands before the body, so its change in length moves the body: if it
            // grows from 20 to 26 characters, a body at 30 is now at 36. The shift is negative
            // when the header shrinks.
            shift = static_cast<int>(text.size()) - static_cast<int>(header.size());
        }
    }
    if (body_ != nullptr) {
        std::string text = translated(*body_, body);
        if (text != body) script.insertText(text, bodyLocation + shift, static_cast<int>(body.size()));
    }
    return true;
}

namespace {

/// Where a rule body ends: the ';' at depth 0 that no embedded instruction
/// claims; -1 at the end of the script.
int findBodyEnd(UtlTextStream& script, int from) {
    // The scan only looks ahead: the input location is put back on both outcomes.
    int saved = script.getInputLocation();
    script.setInputLocation(from);
    int depth = 0;
    bool instruction = false;
    int end = -1;
    for (;;) {
        // Passes over comments, so that a ';' or a quote inside one is not seen.
        script.skipEmptyCpp();
        int c = script.readChar();
        if (c < 0) break;
        if (c == '"' || c == '\'') {
            // The literal readers need the opening quote, so it is given back before they are
            // tried.
            script.goBack();
            std::string literal;
            if (!script.readStringOrCChar(literal) && !script.readPythonString(literal)) {
                // An unclosed or odd literal: step over its quote.
                script.readChar();
            }
        } else if ((c == '%' && script.peekChar() == '>') || c == '@') {
            // Raw text begins after "%>" or '@' and runs to the next '@' or "<%"; braces and
            // semicolons in it do not count.
            if (c == '%') script.readChar();
            for (;;) {
                int t = script.readChar();
                if (t < 0 || t == '@') break;
                if (t == '<' && script.peekChar() == '%') {
                    script.readChar();
                    break;
                }
            }
        } else if (c == '{') {
            ++depth;
            // An instruction in braces needs no ';' of its own, so the next ';' at depth 0 ends
            // the rule again.
            instruction = false;
        } else if (c == '}') {
            --depth;
        } else if (c == '=' && script.peekChar() == '>') {
            script.readChar();
            instruction = true;
        } else if (c == ';' && depth == 0) {
            // In `"b" => x = 1; "c";` the first ';' closes the instruction and the second ends the
            // body. In `=> { x = 1; } "c";` the inner one is at depth 1 and is ignored.
            if (instruction) {
                instruction = false;
            } else {
                // The location is already one past the ';', so this is the index of the ';'
                // itself, and the body excludes it.
                end = script.getInputLocation() - 1;
                break;
            }
        }
    }
    script.setInputLocation(saved);
    return end;
}

} // namespace

void DtaBNFScript::parseTransformRules(UtlTextStream& stream, GrfBlock& block) {
    transformRules_.push_back(std::make_unique<BNFTransformRules>());
    // The reference stays valid when the vector grows, since the vector holds pointers to the
    // sets.
    BNFTransformRules& rules = *transformRules_.back();
    {
        // The filter may name `x`, which exists only once transform() creates it, so the warning
        // is turned off while the filter is parsed. The setting is shared, hence the restore on
        // both the normal and the throwing path.
        bool saved = DtaScript::warnUndeclaredVariables;
        DtaScript::warnUndeclaredVariables = false;
        try {
            rules.setFilter(parseExpression(block, stream));
        } catch (...) {
            DtaScript::warnUndeclaredVariables = saved;
            throw;
        }
        DtaScript::warnUndeclaredVariables = saved;
    }
    auto translation = [&](const char* message) -> std::shared_ptr<DtaTranslateScript> {
        skip(stream);
        int open = stream.getInputLocation();
        if (!stream.readIfEqualToChar('{')) fail(stream, message);
        skip(stream);
        // An empty pair of braces gives a null script, and transform() leaves that part of the
        // rule alone.
        if (stream.readIfEqualToChar('}')) return nullptr;
        // Goes back to the '{', which was consumed only to test for an empty pair;
        // parseEmbeddedScript() starts at the brace.
        stream.setInputLocation(open);
        auto script = std::make_shared<DtaTranslateScript>(&block);
        script->parseEmbeddedScript(stream);
        return script;
    };
    // The two calls consume the stream, so their order is the order in the script: header first,
    // then body.
    rules.setHeaderTranslation(translation("'{' expected"));
    rules.setBodyTranslation(translation("'{' expected to transform the production rule"));
}

// Expects the stream just after the rule name, with startLocation at the beginning of the rule.
// Without a "::=" or an end of the body, nothing is changed.
void DtaBNFScript::applyTransformRules(UtlTextStream& stream, GrfBlock& block, int startLocation,
                                       const std::string& name) {
    (void)block;
    int afterName = stream.getInputLocation();
    std::string ruleName = name;
    skip(stream);
    if (stream.readIfEqualToChar('<')) {
        skip(stream);
        std::string key;
        if (stream.peekChar() == '"' && stream.readPythonString(key)) {
            // Brings a quoted key to one spelling, in double quotes with C-like escapes, so the
            // filter compares the same form however it was written.
            key = "\"" + KXRuntime::composeCLikeString(key) + "\"";
        } else {
            stream.readIdentifier(key);
        }
        skip(stream);
        // `f < add >` is offered to the filter as "f<add>". Without a key or the closing '>', the
        // plain name is used.
        if (!key.empty() && stream.readIfEqualToChar('>')) ruleName += "<" + key + ">";
    }
    stream.setInputLocation(afterName);
    if (!stream.findString("::=")) {
        stream.setInputLocation(afterName);
        return;
    }
    int body = stream.getInputLocation();
    // findString() stops after the "::=": with the sign at 112 and the rule starting at 100, body
    // is 115, assign is 112 and the header has 12 characters.
    int assign = body - 3;
    std::string header(stream.view().substr(static_cast<std::size_t>(startLocation),
                                            static_cast<std::size_t>(assign - startLocation)));
    int end = findBodyEnd(stream, body);
    stream.setInputLocation(afterName);
    if (end < 0) return;
    // A copy, like the header: transform() edits the stream that the view points into.
    std::string bodyText(
        stream.view().substr(static_cast<std::size_t>(body), static_cast<std::size_t>(end - body)));
    for (const auto& rules : transformRules_) {
        // The first set that accepts wins. Stopping is also necessary because the locations and
        // texts cut out above no longer fit the stream after an edit.
        if (rules->transform(stream, startLocation, body, ruleName, header, bodyText)) break;
    }
    stream.setInputLocation(afterName);
}

} // namespace Quarnefold
