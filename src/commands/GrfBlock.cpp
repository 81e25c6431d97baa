/*
 * Runs commands in order and keeps the functions, classes and local variables declared among them.
 * The block owns its commands and functions, while classes are shared. The tables of declarations
 * are made at the first entry, so a null pointer means that nothing was declared. Name lookups
 * start here and climb the parent links, which is why a command or function moved to another block
 * gets a new parent. Declared locals also decide whether a run gets a frame of its own.
 */
#include "commands/GrfBlock.h"

#include <algorithm>

#include "commands/GrfFunction.h"
#include "commands/GrfVisitor.h"
#include "commands/LocalFrame.h"
#include "core/node/DtaScriptVariable.h"
#include "core/project/DtaGlobalProject.h"

namespace Quarnefold {

namespace {
// Interned once at program start, so opening a frame needs no name lookup.
const NameId blockFrameName = NameTable::intern("##stack## block");
}

GrfBlock::GrfBlock(GrfBlock* parent) : GrfCommand(parent) {}

GrfBlock::~GrfBlock() {
    // Member destruction alone would not do, because the functions must go one by one in a set
    // order.
    clear();
}

void GrfBlock::accept(GrfVisitor& visitor) const {
    visitor.visit(*this);
}

void GrfBlock::applyRecursively(void (*callback)(GrfCommand*)) {
    // The callback sees the block before its contents. Functions are walked by iterator, so the
    // callback must not add or remove functions of this block.
    callback(this);
    for (size_t i = 0; i < commands_.size(); ++i)
        commands_[i]->applyRecursively(callback);
    if (functions_)
        for (auto& f : *functions_)
            f->applyRecursively(callback);
}

int GrfBlock::runCommands(DtaScriptVariable& visibility, size_t from, size_t to) {
    // By index, re-reading the size: a running script may extend its own block.
    for (size_t i = from; i < to && i < commands_.size(); ++i) {
        int code = commands_[i]->execute(visibility);
        // An interruption skips the remaining commands and goes to the caller unchanged.
        if (code != INTERRUPTION_NONE) return code;
    }
    return INTERRUPTION_NONE;
}

int GrfBlock::executeInternal(DtaScriptVariable& visibility) {
    // Most blocks declare no local: they run in the caller's frame.
    if (locals_ == nullptr) return runCommands(visibility, 0, SIZE_MAX);
    return executeFrom(visibility, 0);
}

int GrfBlock::executeFrom(DtaScriptVariable& visibility, int index) {
    if (locals_ == nullptr) return runCommands(visibility, static_cast<size_t>(index), SIZE_MAX);
    // The frame closes when this run returns, after an interruption too. Starting at a later index
    // still opens one.
    LocalFrame frame(&visibility, blockFrameName);
    return runCommands(frame, static_cast<size_t>(index), SIZE_MAX);
}

void GrfBlock::add(std::unique_ptr<GrfCommand> command) {
    command->setParent(this);
    commands_.push_back(std::move(command));
}

GrfCommand* GrfBlock::setCommand(int index, std::unique_ptr<GrfCommand> command) {
    command->setParent(this);
    auto& slot = commands_[static_cast<size_t>(index)];
    // release() hands the old command to the caller, who must delete it; otherwise the assignment
    // below would destroy the very object being returned. The index must name an existing command.
    GrfCommand* previous = slot.release();
    slot = std::move(command);
    return previous;
}

bool GrfBlock::removeCommand(GrfCommand* command) {
    auto it = std::find_if(commands_.begin(), commands_.end(), [&](auto& c) { return c.get() == command; });
    if (it == commands_.end()) return false;
    // Erasing destroys the command, so the caller's pointer is dead once this answers true.
    commands_.erase(it);
    return true;
}

void GrfBlock::moveCommandsTo(GrfBlock& target) {
    while (!commands_.empty()) {
        std::unique_ptr<GrfCommand> command = std::move(commands_.back());
        commands_.pop_back();
        target.add(std::move(command));
    }
}

void GrfBlock::clear() {
    commands_.clear();
    // Template functions detach their instantiations; delete those last.
    if (functions_) {
        // Each function leaves the vector before it is destroyed, so its destructor finds
        // functions_ valid and without it. Going from the back destroys an instantiation before
        // the template that addFunction's constructor call put in ahead of it.
        while (!functions_->empty()) {
            std::unique_ptr<GrfFunction> f = std::move(functions_->back());
            functions_->pop_back();
        }
    }
    functions_.reset();
    classes_.reset();
    locals_.reset();
}

bool GrfBlock::addLocalVariable(const std::string& name, int typeWord) {
    if (!locals_) locals_ = std::make_unique<std::map<std::string, int>>();
    // emplace keeps an existing entry: a second declaration of a name answers false and the first
    // type stays. The first local added also makes later runs open a frame.
    return locals_->emplace(name, typeWord).second;
}

bool GrfBlock::addBNFLocalVariable(const std::string& name, int typeWord) {
    GrfBlock* parent = getParent();
    // Nothing is stored here: the request goes to the parent, and a block without one refuses it.
    return parent != nullptr && parent->addBNFLocalVariable(name, typeWord);
}

int GrfBlock::getLocalVariableType(const std::string& name) const {
    // -1 stands for "not declared", so it cannot serve as a type word.
    if (!locals_) return -1;
    auto it = locals_->find(name);
    return it == locals_->end() ? -1 : it->second;
}

int GrfBlock::getVariableType(const std::string& name) const {
    // The innermost declaration wins, so a local called "project" hides the fixed name, which is
    // tested only in the outermost block. A global reports PARAMETER_NODE whatever its declared
    // type.
    int type = getLocalVariableType(name);
    if (type != -1) return type;
    if (getParent() != nullptr) return getParent()->getVariableType(name);
    if (name == "this" || name == "project" || name == "null") return PARAMETER_NODE;
    return DtaGlobalProject::getInstance().getGlobalVariableType(name) != -1 ? PARAMETER_NODE : -1;
}

GrfFunction* GrfBlock::getOwnFunction(const std::string& name, const std::string& templateKey,
                                      bool generic) const {
    if (!functions_) return nullptr;
    for (auto& f : *functions_) {
        if (f->getName() != name) continue;
        // A generic function is matched by name alone and ignores templateKey; otherwise the keys
        // must be equal.
        if (generic ? f->isGeneric() : (!f->isGeneric() && f->getTemplateKey() == templateKey))
            return f.get();
    }
    return nullptr;
}

GrfFunction* GrfBlock::getFunction(const std::string& name, const std::string& templateKey, bool generic,
                                   const GrfBlock* last) const {
    for (const GrfBlock* block = this; block != nullptr; block = block->getParent()) {
        if (GrfFunction* found = block->getOwnFunction(name, templateKey, generic)) return found;
        // The test follows the lookup, so `last` itself is still searched. A null `last` lets the
        // search run to the outermost block.
        if (block == last) break;
    }
    return nullptr;
}

GrfFunction* GrfBlock::addFunction(const std::string& name, const std::string& templateKey, bool generic,
                                   const GrfBlock* last) {
    if (getFunction(name, templateKey, generic, last) != nullptr) return nullptr;
    // The constructor may create the template function in this block first.
    auto function = std::make_unique<GrfFunction>(this, name, templateKey, generic);
    GrfFunction* raw = function.get();
    // Tested only after construction, because the constructor may already have made the vector for
    // a template function.
    if (!functions_) functions_ = std::make_unique<std::vector<std::unique_ptr<GrfFunction>>>();
    functions_->push_back(std::move(function));
    return raw;
}

GrfFunction* GrfBlock::insertFunction(std::unique_ptr<GrfFunction> function, const GrfBlock* last) {
    // On a clash the function passed in is destroyed on return. Its parent link is left as the
    // caller set it.
    if (getFunction(function->getName(), function->getTemplateKey(), function->isGeneric(), last) != nullptr)
        return nullptr;
    GrfFunction* raw = function.get();
    if (!functions_) functions_ = std::make_unique<std::vector<std::unique_ptr<GrfFunction>>>();
    functions_->push_back(std::move(function));
    return raw;
}

bool GrfBlock::removeFunction(const std::string& name, const std::string& templateKey) {
    if (!functions_) return false;
    for (auto it = functions_->begin(); it != functions_->end(); ++it) {
        if ((*it)->getName() == name && !(*it)->isGeneric() && (*it)->getTemplateKey() == templateKey) {
            // Held here so that the destructor runs at the end of the scope, when the entry is
            // already gone from the vector.
            std::unique_ptr<GrfFunction> doomed = std::move(*it);
            functions_->erase(it);
            return true;
        }
    }
    return false;
}

void GrfBlock::moveFunctionsTo(GrfBlock& target) {
    if (!functions_) return;
    // Detaching the whole vector leaves this block without functions before the target changes.
    auto moved = std::move(functions_);
    for (auto& f : *moved) {
        target.removeFunction(f->getName(), f->getTemplateKey());
        f->setParent(&target);
        if (!target.functions_)
            target.functions_ = std::make_unique<std::vector<std::unique_ptr<GrfFunction>>>();
        target.functions_->push_back(std::move(f));
    }
}

DtaClass* GrfBlock::getClass(const std::string& name) const {
    for (const GrfBlock* block = this; block != nullptr; block = block->getParent()) {
        if (!block->classes_) continue;
        for (auto& c : *block->classes_)
            if (c.name == name) return c.declaredClass.get();
    }
    return nullptr;
}

DtaClass* GrfBlock::addClass(const std::string& name, std::shared_ptr<DtaClass> declaredClass) {
    // A class visible in an outer block is enough to refuse, so a class added here does not hide
    // another.
    if (getClass(name) != nullptr) return nullptr;
    if (!classes_) classes_ = std::make_unique<std::vector<ClassEntry>>();
    classes_->push_back({name, std::move(declaredClass)});
    return classes_->back().declaredClass.get();
}

bool GrfBlock::removeClass(const std::string& name) {
    if (!classes_) return false;
    for (auto it = classes_->begin(); it != classes_->end(); ++it) {
        if (it->name == name) {
            classes_->erase(it);
            return true;
        }
    }
    return false;
}

void GrfBlock::moveClassesTo(GrfBlock& target) {
    if (!classes_) return;
    auto moved = std::move(classes_);
    for (auto& c : *moved) {
        // The moved class replaces one of the same name in the target's own table; one further out
        // is hidden, not removed.
        target.removeClass(c.name);
        if (!target.classes_) target.classes_ = std::make_unique<std::vector<ClassEntry>>();
        target.classes_->push_back(std::move(c));
    }
}

DtaScript* GrfBlock::getScript() const {
    // The nearest block that carries a script answers for the blocks nested in it.
    for (const GrfBlock* block = this; block != nullptr; block = block->getParent())
        if (block->script_ != nullptr) return block->script_;
    return nullptr;
}

} // namespace Quarnefold
