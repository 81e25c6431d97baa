/* The interface of an external module: a shared library that `#use m` loads
 * as "mqf.so" (or "mqf.dll"), whose exported function m_Init receives the
 * interpreter's callback table and declares through it the module's functions
 * and variables. Usable from C (C99) and from C++ (C++17 at most); a module
 * needs no symbol of the interpreter's library, only this header.
 *
 * Build a module with -fPIC and, in C, -fexceptions: the table's `error`
 * entry and the interpreter functions that a module calls back raise their
 * failures as C++ exceptions through the module's own frames.
 *
 * Every text given to the table is a NUL-terminated byte string. The nodes
 * and function handles are opaque. The table is a binary interface: the order
 * of its words never changes. */
#ifndef QUARNEFOLD_DYNPACKAGE_H
#define QUARNEFOLD_DYNPACKAGE_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
#define QF4DL_EXPORT extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define QF4DL_EXPORT __attribute__((visibility("default")))
#endif

/** A parse-tree node, owned by the tree, the package or the module. */
typedef struct QF4dl_Node QF4dl_Node;
/** A call object of an interpreter function (entries 34 to 40). */
typedef struct QF4dl_Function QF4dl_Function;
/** The package of a loaded module. */
typedef struct QF4dl_Package QF4dl_Package;
typedef struct QF4dl_ExternalValue QF4dl_ExternalValue;
typedef struct QF4dl_Interpreter QF4dl_Interpreter;

/** An argument of entries 36 to 39: a text when `isText`, else a node. */
typedef struct QF4dl_InterpreterArgument {
    bool isText;
    union {
        const char* text;
        QF4dl_Node* node;
    } value;
} QF4dl_InterpreterArgument;

/** One argument of a module function of more than four parameters: a text
 * (a copy the function may write into; null for `null`) for a value
 * parameter, a node for a node parameter. */
typedef union QF4dl_Parameter {
    char* text;
    QF4dl_Node* node;
} QF4dl_Parameter;

/** Releases an external value that a node drops. */
typedef void (*QF4dl_ReleaseFunction)(QF4dl_ExternalValue* value);

/** The slots of an external value, in the order of the C++ class below; a
 * C module fills one such table and points its value's `vtbl` at it. The
 * interpreter never calls the destructor slots or `reserved`. */
typedef struct QF4dl_ExternalValueVtbl {
    void (*destructor)(QF4dl_ExternalValue* self); /* the C++ virtual destructor fills two slots */
    void (*deletingDestructor)(QF4dl_ExternalValue* self);
    const char* (*getValue)(QF4dl_ExternalValue* self); /* may be null */
    int (*getValueLength)(QF4dl_ExternalValue* self);
    double (*getDoubleValue)(QF4dl_ExternalValue* self);
    bool (*getBooleanValue)(QF4dl_ExternalValue* self);
    int (*getIntValue)(QF4dl_ExternalValue* self);
    void (*reserved)(QF4dl_ExternalValue* self);
    QF4dl_ReleaseFunction (*getReleaseFunction)(QF4dl_ExternalValue* self); /* null: nothing to do */
} QF4dl_ExternalValueVtbl;

#ifndef __cplusplus
/** A value that a module stores in a node; the module owns it, and the node
 * hands it to its release function when it drops it. */
struct QF4dl_ExternalValue {
    const QF4dl_ExternalValueVtbl* vtbl;
};
#endif

/** The callback table: 41 entries, then three data words. */
struct QF4dl_Interpreter {
    /* 0-5: declare a module function exported under `name`, with 0 to 4
     * parameters "p1"... (a node parameter where the flag is true), or
     * `count` of them; failures are raised, true otherwise. */
    bool (*createFunction0)(QF4dl_Package* package, const char* name);
    bool (*createFunction1)(QF4dl_Package* package, const char* name, bool isNode1);
    bool (*createFunction2)(QF4dl_Package* package, const char* name, bool isNode1, bool isNode2);
    bool (*createFunction3)(QF4dl_Package* package, const char* name, bool isNode1, bool isNode2,
                            bool isNode3);
    bool (*createFunction4)(QF4dl_Package* package, const char* name, bool isNode1, bool isNode2,
                            bool isNode3, bool isNode4);
    bool (*createFunctionN)(QF4dl_Package* package, const char* name, int count, const int* isNode);
    /* 6: the module variable m::name, created when absent. */
    QF4dl_Node* (*createVariable)(QF4dl_Package* package, const char* name);
    /* 7: fails the script with the message; never returns. */
    void (*error)(const char* message);
    /* 8-11: a copy of the result, kept until the next module call; a module
     * function returns it. */
    const char* (*returnString)(QF4dl_Interpreter* table, const char* text);
    const char* (*returnBoolean)(QF4dl_Interpreter* table, bool value);
    const char* (*returnInt)(QF4dl_Interpreter* table, int value);
    const char* (*returnDouble)(QF4dl_Interpreter* table, double value);
    /* 12: a node without parent, owned by the module. */
    QF4dl_Node* (*createNode)(const char* name);
    /* 13-16: the value, references followed; texts stay until the node changes. */
    const char* (*getValue)(QF4dl_Node* node);
    int (*getIntValue)(QF4dl_Node* node);
    double (*getDoubleValue)(QF4dl_Node* node);
    bool (*getBooleanValue)(QF4dl_Node* node);
    /* 17: the node's own external value (references not followed), or null. */
    QF4dl_ExternalValue* (*getExternalValue)(QF4dl_Node* node);
    /* 18-22: a null or empty text, or false, removes the value. */
    void (*setValue)(QF4dl_Node* node, const char* text);
    void (*setExternalValue)(QF4dl_Node* node, QF4dl_ExternalValue* value);
    void (*setIntValue)(QF4dl_Node* node, int value);
    void (*setDoubleValue)(QF4dl_Node* node, double value);
    void (*setBooleanValue)(QF4dl_Node* node, bool value);
    /* 23-25: attributes. */
    QF4dl_Node* (*getNode)(QF4dl_Node* node, const char* name);
    QF4dl_Node* (*insertNode)(QF4dl_Node* node, const char* name);
    void (*clearNode)(QF4dl_Node* node);
    /* 26-33: the array; `keys` and `values` hold at least getArraySize entries. */
    int (*getArraySize)(QF4dl_Node* node);
    int (*getArrayKeys)(QF4dl_Node* node, const char** keys);
    int (*getArrayValues)(QF4dl_Node* node, const char** values);
    QF4dl_Node* (*getItemFromKey)(QF4dl_Node* node, const char* key);
    QF4dl_Node* (*getItemFromPosition)(QF4dl_Node* node, int position);
    const char* (*getItemKey)(QF4dl_Node* node, int position);
    QF4dl_Node* (*pushItem)(QF4dl_Node* node, const char* value);
    QF4dl_Node* (*insertItem)(QF4dl_Node* node, const char* key, const char* value);
    /* 34-40: call predefined and script functions; the text a call returns
     * stays valid until the next call with as many arguments. */
    QF4dl_Function* (*createInterpreterFunction)(QF4dl_Interpreter* table, const char* name);
    const char* (*callInterpreterFunction0)(QF4dl_Interpreter* table, QF4dl_Function* function);
    const char* (*callInterpreterFunction1)(QF4dl_Interpreter* table, QF4dl_Function* function,
                                            QF4dl_InterpreterArgument a1);
    const char* (*callInterpreterFunction2)(QF4dl_Interpreter* table, QF4dl_Function* function,
                                            QF4dl_InterpreterArgument a1, QF4dl_InterpreterArgument a2);
    const char* (*callInterpreterFunction3)(QF4dl_Interpreter* table, QF4dl_Function* function,
                                            QF4dl_InterpreterArgument a1, QF4dl_InterpreterArgument a2,
                                            QF4dl_InterpreterArgument a3);
    const char* (*callInterpreterFunction4)(QF4dl_Interpreter* table, QF4dl_Function* function,
                                            QF4dl_InterpreterArgument a1, QF4dl_InterpreterArgument a2,
                                            QF4dl_InterpreterArgument a3, QF4dl_InterpreterArgument a4);
    void (*releaseInterpreterFunction)(QF4dl_Function* function);
    /* 41-43: data. */
    QF4dl_Package* package;
    QF4dl_Node* context; /* the visibility of the module call in progress */
    char* returnBuffer;  /* the copy made by the last return entry, or null */
};

/** The initialisation function m_Init and the module functions. */
typedef void (*QF4dl_InitFunction)(QF4dl_Interpreter* table);
typedef const char* (*QF4dl_Function0)(QF4dl_Interpreter* table);
typedef const char* (*QF4dl_Function1)(QF4dl_Interpreter* table, void* a1);
typedef const char* (*QF4dl_Function2)(QF4dl_Interpreter* table, void* a1, void* a2);
typedef const char* (*QF4dl_Function3)(QF4dl_Interpreter* table, void* a1, void* a2, void* a3);
typedef const char* (*QF4dl_Function4)(QF4dl_Interpreter* table, void* a1, void* a2, void* a3, void* a4);
typedef const char* (*QF4dl_FunctionN)(QF4dl_Interpreter* table, QF4dl_Parameter* arguments);

#ifdef __cplusplus
} /* extern "C" */

/** The same value seen from C++: implement the pure operations. */
struct QF4dl_ExternalValue {
    virtual ~QF4dl_ExternalValue() {}
    virtual const char* getValue() = 0;
    virtual int getValueLength() = 0;
    virtual double getDoubleValue() = 0;
    virtual bool getBooleanValue() = 0;
    virtual int getIntValue() = 0;
    virtual void reserved() {}
    virtual QF4dl_ReleaseFunction getReleaseFunction() = 0;
};

namespace QF4dl {
using Interpreter = ::QF4dl_Interpreter;
using InterpreterArgument = ::QF4dl_InterpreterArgument;
using Parameter = ::QF4dl_Parameter;
using Node = ::QF4dl_Node;
using Function = ::QF4dl_Function;
using Package = ::QF4dl_Package;
using DtaExternalValueNode = ::QF4dl_ExternalValue;
} // namespace QF4dl

#include <list>
#include <string>

namespace Quarnefold {

class CppParsingTree_var;

/** One argument slot of a module function of more than four parameters. */
typedef void* Parameter;
/** The exported functions, as the module layer of a translated program
 * calls them: 0 to 4 parameters, and the array form for more. */
typedef const char* (*CALL0_FUNCTION)(QF4dl::Interpreter*);
typedef const char* (*CALL1_FUNCTION)(QF4dl::Interpreter*, Parameter);
typedef const char* (*CALL2_FUNCTION)(QF4dl::Interpreter*, Parameter, Parameter);
typedef const char* (*CALL3_FUNCTION)(QF4dl::Interpreter*, Parameter, Parameter, Parameter);
typedef const char* (*CALL4_FUNCTION)(QF4dl::Interpreter*, Parameter, Parameter, Parameter, Parameter);
typedef const char* (*CALLN_FUNCTION)(QF4dl::Interpreter*, Parameter*);

/** The base of a translated program's module layer: builds from the module's
 * name, loading the module unless it is loaded. The module stays loaded and
 * registered after the object dies; the object only lends its handles. */
class DynPackageLayer {
public:
    explicit DynPackageLayer(const char* name);
    DynPackageLayer(const DynPackageLayer&) = delete;
    DynPackageLayer& operator=(const DynPackageLayer&) = delete;

    /** The address of an exported symbol of the library, or null. */
    static void* findFunction(void* library, const char* name);

    /** One call of a module function in progress: it gives the module its
     * context and return buffer as the interpreter does, and owns the
     * copies of the value arguments, which the module may write into. */
    class Call {
    public:
        explicit Call(DynPackageLayer& package);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        /** A writable copy of the value's text ("" for an empty one). */
        char* text(const CppParsingTree_var& value);
        /** Inside a catch block around the call of a module function: a
         * standard exception passes on unchanged, anything else becomes the
         * interpreter's error for a foreign exception of that function. */
        [[noreturn]] static void rethrowFailure(const char* module, const char* function);

    private:
        struct State;
        State* state_;
        std::list<std::string> texts_;
    };

protected:
    void* _hHandle;
    QF4dl::Interpreter* _pInterpreter;
};

#ifndef QUARNEFOLD_INTERNAL_PACKAGES
/* The library's own package class bears this name inside the library. */
typedef DynPackageLayer DynPackage;
#endif

} // namespace Quarnefold
#endif

#endif
