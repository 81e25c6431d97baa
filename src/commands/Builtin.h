// The descriptor of a built-in function or procedure: one row per built-in.
// `function<&KXRuntime::leftString>("leftString")` derives the arity, the kind
// of every parameter, the conversion of every argument and the result type
// from the C++ signature; the parser, the profiler, the translator and the
// natives all read the same row.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/ExprScriptExpression.h"

namespace Quarnefold {

class ExprScriptFunction;
class GrfBlock;
class GrfCommand;

/// The C++ type of a built-in's result, as the translator reports it.
enum CPP_RESULT_TYPE : int {
    CPP_RESULT_UNKNOWN = 0,
    CPP_RESULT_BOOL = 1,
    CPP_RESULT_INT = 2,
    CPP_RESULT_DOUBLE = 3,
    CPP_RESULT_STRING = 4,
    CPP_RESULT_ULONG = 5,
    CPP_RESULT_USHORT = 6,
    CPP_RESULT_TREE = 7,
    CPP_RESULT_TARGET_LANGUAGE = 8,
};

struct Builtin {
    static constexpr int MAX_PARAMETERS = 8;
    using Arguments = const ExprPtr*;
    using Invoke = void (*)(DtaScriptVariable& visibility, Arguments arguments, std::string& out);
    using InvokeInt = int (*)(DtaScriptVariable& visibility, Arguments arguments);
    using InvokeDouble = double (*)(DtaScriptVariable& visibility, Arguments arguments);
    using InvokeBool = bool (*)(DtaScriptVariable& visibility, Arguments arguments);
    /// Hand-written call classes (iterators, `not`, script runners).
    using Create = std::unique_ptr<ExprScriptFunction> (*)(GrfBlock& block);
    /// A procedure that answers its own interruption code and needs its call
    /// (the block it stands in): the procedures that run script text.
    using Execute = int (*)(const GrfCommand& call, DtaScriptVariable& visibility, Arguments arguments);

    const char* name = "";
    int arity = 0;
    int parameterTypes[MAX_PARAMETERS] = {};
    /// Texts of the defaults of trailing parameters; null for a required one.
    const char* defaults[MAX_PARAMETERS] = {};
    int resultType = CPP_RESULT_UNKNOWN; ///< 0 for a procedure
    /// Bit i set: the i-th parameter is a node that the call creates when missing.
    unsigned createsNode = 0;
    /// Bit i set: the i-th parameter must designate a node; `null` raises
    /// "'<name>' expects a tree node" rather than reaching the function.
    unsigned requiresNode = 0;
    /// The C++ type of each parameter of the row's function, for the named
    /// calls of translated code: 's' text, 'v' text view, 'i' int, 'd'
    /// double, 'b' bool, 'n' existing node, 'N' node created when missing, 'p' a
    /// path that the built-in resolves itself, as its text (`CppParsingTree_varexpr`).
    /// Set by `function`, `procedure` and `calledAs` (`typed`).
    char cppTypes[MAX_PARAMETERS] = {};
    bool typed = false;
    int thisPosition = 0;
    bool parseOnly = false;
    bool templateOnly = false;
    Invoke invoke = nullptr;
    InvokeInt invokeInt = nullptr;
    InvokeDouble invokeDouble = nullptr;
    InvokeBool invokeBool = nullptr;
    Create create = nullptr;
    Execute execute = nullptr;
    /// Calls since load or the last clearing; a plain increment.
    mutable int counter = 0;

    int getMinArity() const {
        int min = arity;
        while (min > 0 && defaults[min - 1] != nullptr)
            --min;
        return min;
    }
    /// A row written by hand whose KXRuntime function of the same name takes
    /// its parameters in these C++ types (as `cppTypes`) and answers the
    /// row's result type: translated code calls that function.
    Builtin& calledAs(const char* types) {
        for (int i = 0; i < arity && types[i] != '\0'; ++i)
            cppTypes[i] = types[i];
        typed = true;
        return *this;
    }
    Builtin& receiverAt(int position) {
        thisPosition = position;
        return *this;
    }
    Builtin& parseScriptsOnly() {
        parseOnly = true;
        return *this;
    }
    Builtin& templateScriptsOnly() {
        templateOnly = true;
        return *this;
    }
    Builtin& withDefault(int index, const char* text) {
        defaults[index] = text;
        return *this;
    }
};

/// A node parameter that the built-in creates when missing, and that the path
/// `null` leaves null: for the built-ins that give null a meaning of their own
/// (`traceObject` prints it, `loadProject` reads into the root).
struct DtaNodeOrNull {
    DtaScriptVariable* node = nullptr;
};

namespace builtin_detail {

// Argument conversion, chosen by the C++ parameter type. `function` is the
// built-in's name, for the messages.
std::string textArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument);
/// A node parameter that the built-in may create (`DtaScriptVariable&`).
DtaScriptVariable& nodeArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument,
                                const char* function);
/// As `nodeArgument`, null for a path that designates no node.
DtaScriptVariable* nodeOrNullArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument);
/// A node parameter that must exist already (`DtaScriptVariable*`, null when absent).
DtaScriptVariable* existingNodeArgument(DtaScriptVariable& visibility, const ExprScriptExpression& argument);
void appendInt(std::string& out, int value);
void appendDouble(std::string& out, double value);

template <class T>
struct Arg;

template <>
struct Arg<const std::string&> {
    static constexpr int kind = 0;
    static constexpr char cpp = 's';
    using Held = std::string;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char*, std::string&) {
        return textArgument(v, a);
    }
};
template <>
struct Arg<std::string> : Arg<const std::string&> {};
/// A view of a constant's or a node's text, or of the text built into the
/// call's scratch for this argument; a borrowed view is copied into the
/// scratch when a later argument can run script code that would change it.
template <>
struct Arg<std::string_view> {
    static constexpr int kind = 0;
    static constexpr char cpp = 'v';
    using Held = std::string_view;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool copy, const char*,
                    std::string& scratch) {
        std::string_view view = a.getView(v, scratch);
        if (!copy || view.data() == scratch.data()) return view;
        scratch.assign(view);
        return scratch;
    }
};
template <>
struct Arg<int> {
    static constexpr int kind = 0;
    static constexpr char cpp = 'i';
    using Held = int;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char*, std::string&) {
        return a.getIntValue(v);
    }
};
template <>
struct Arg<double> {
    static constexpr int kind = 0;
    static constexpr char cpp = 'd';
    using Held = double;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char*, std::string&) {
        return a.getDoubleValue(v);
    }
};
template <>
struct Arg<bool> {
    static constexpr int kind = 0;
    static constexpr char cpp = 'b';
    using Held = bool;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char*, std::string&) {
        return a.getBooleanValue(v);
    }
};
template <>
struct Arg<DtaScriptVariable&> {
    static constexpr int kind = 1;
    static constexpr char cpp = 'N';
    using Held = std::reference_wrapper<DtaScriptVariable>;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char* function,
                    std::string&) {
        return nodeArgument(v, a, function);
    }
};
template <>
struct Arg<DtaNodeOrNull> {
    static constexpr int kind = 1;
    static constexpr char cpp = 'N';
    using Held = DtaNodeOrNull;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char*, std::string&) {
        return {nodeOrNullArgument(v, a)};
    }
};
template <>
struct Arg<DtaScriptVariable*> {
    static constexpr int kind = 1;
    static constexpr char cpp = 'n';
    using Held = DtaScriptVariable*;
    static Held get(DtaScriptVariable& v, const ExprScriptExpression& a, bool, const char*, std::string&) {
        return existingNodeArgument(v, a);
    }
};

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    static constexpr int arity = sizeof...(A);
    template <auto Fn, size_t... I>
    static R call(DtaScriptVariable& v, Builtin::Arguments args, const char* name,
                  std::index_sequence<I...>) {
        // A built-in without parameters reads neither.
        (void)v;
        (void)args;
        (void)name;
        // Whether an argument after the i-th can run script code.
        bool later[sizeof...(A) + 1] = {};
        for (int i = static_cast<int>(sizeof...(A)) - 1; i > 0; --i)
            later[i - 1] = later[i] || args[i]->runsCode();
        // The texts that text views are built into; they outlive the call of Fn,
        // and the views stay put when the held arguments are placed.
        std::string scratch[sizeof...(A) > 0 ? sizeof...(A) : 1];
        (void)scratch;
        // A braced list evaluates the arguments left to right.
        std::tuple<typename Arg<A>::Held...> held{Arg<A>::get(v, *args[I], later[I], name, scratch[I])...};
        return Fn(static_cast<A>(std::get<I>(held))...);
    }
};

template <auto Fn>
struct Row {
    using S = Signature<decltype(Fn)>;
    using R = typename S::Result;
    /// The name of the row made of `Fn`, which the messages about its
    /// arguments give.
    static inline const char* name = "";
    template <class A>
    static constexpr int kindOf() {
        return Arg<A>::kind;
    }
    static R run(DtaScriptVariable& v, Builtin::Arguments args) {
        return S::template call<Fn>(v, args, name, std::make_index_sequence<S::arity>{});
    }
};

template <class R>
constexpr int resultTypeOf() {
    if constexpr (std::is_same_v<R, bool>)
        return CPP_RESULT_BOOL;
    else if constexpr (std::is_same_v<R, int>)
        return CPP_RESULT_INT;
    else if constexpr (std::is_same_v<R, double>)
        return CPP_RESULT_DOUBLE;
    else if constexpr (std::is_same_v<R, std::string>)
        return CPP_RESULT_STRING;
    else
        return CPP_RESULT_UNKNOWN;
}

template <class R, class... A>
void fillKinds(R (*)(A...), int* kinds, char* cppTypes) {
    int i = 0;
    ((kinds[i] = Arg<A>::kind, cppTypes[i] = Arg<A>::cpp, ++i), ...);
    (void)kinds;
    (void)cppTypes;
    (void)i;
}

template <class R, class... A>
unsigned creatingNodes(R (*)(A...)) {
    unsigned mask = 0;
    unsigned bit = 1;
    ((mask |= std::is_same_v<A, DtaScriptVariable&> || std::is_same_v<A, DtaNodeOrNull> ? bit : 0u,
      bit <<= 1),
     ...);
    (void)bit;
    return mask;
}

template <class R, class... A>
unsigned requiringNodes(R (*)(A...)) {
    unsigned mask = 0;
    unsigned bit = 1;
    ((mask |= std::is_same_v<A, DtaScriptVariable&> ? bit : 0u, bit <<= 1), ...);
    (void)bit;
    return mask;
}

} // namespace builtin_detail

/// The row of a predefined function implemented by `Fn`.
template <auto Fn>
Builtin function(const char* name) {
    using namespace builtin_detail;
    using R = typename Row<Fn>::R;
    Builtin row;
    row.name = name;
    Row<Fn>::name = name;
    row.arity = Row<Fn>::S::arity;
    static_assert(Row<Fn>::S::arity <= Builtin::MAX_PARAMETERS, "too many parameters");
    fillKinds(Fn, row.parameterTypes, row.cppTypes);
    row.typed = true;
    row.createsNode = creatingNodes(Fn);
    row.requiresNode = requiringNodes(Fn);
    row.resultType = resultTypeOf<R>();
    row.invoke = [](DtaScriptVariable& v, Builtin::Arguments a, std::string& out) {
        if constexpr (std::is_same_v<R, std::string>)
            out += Row<Fn>::run(v, a);
        else if constexpr (std::is_same_v<R, bool>) {
            if (Row<Fn>::run(v, a)) out += "true";
        } else if constexpr (std::is_same_v<R, int>)
            appendInt(out, Row<Fn>::run(v, a));
        else if constexpr (std::is_same_v<R, double>)
            appendDouble(out, Row<Fn>::run(v, a));
        else
            Row<Fn>::run(v, a);
    };
    if constexpr (std::is_same_v<R, int>) {
        row.invokeInt = [](DtaScriptVariable& v, Builtin::Arguments a) { return Row<Fn>::run(v, a); };
    } else if constexpr (std::is_same_v<R, bool>) {
        row.invokeBool = [](DtaScriptVariable& v, Builtin::Arguments a) { return Row<Fn>::run(v, a); };
    } else if constexpr (std::is_same_v<R, double>) {
        row.invokeDouble = [](DtaScriptVariable& v, Builtin::Arguments a) { return Row<Fn>::run(v, a); };
    }
    return row;
}

/// The row of a predefined procedure: the same, its result ignored.
template <auto Fn>
Builtin procedure(const char* name) {
    Builtin row = function<Fn>(name);
    row.resultType = CPP_RESULT_UNKNOWN;
    return row;
}

/// The row of a built-in that resolves its own arguments: its name, the kind
/// of each parameter, its result type and `invoke`, or another way to run
/// that the caller sets.
inline Builtin row(const char* name, std::initializer_list<int> kinds, int resultType,
                   Builtin::Invoke invoke = nullptr) {
    Builtin r;
    r.name = name;
    r.arity = static_cast<int>(kinds.size());
    int i = 0;
    for (int kind : kinds)
        r.parameterTypes[i++] = kind;
    r.resultType = resultType;
    r.invoke = invoke;
    return r;
}

} // namespace Quarnefold
