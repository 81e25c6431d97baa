/*
 * Carries strings, object addresses and failures between Java and C++. An object made for Java is
 * registered by newOwnedHandle, and its address travels in a byte array field of the Java wrapper;
 * readHandle checks that address against the registry before giving it back. Closing only marks an
 * object, which is deleted once no other registered object keeps it. JavaRunScope ends the input
 * cuts made during a Java run, and raiseFailure turns C++ failures into Java exceptions unless one
 * is already pending.
 */
#include "jni/JniBoundary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Quarnefold::jni {

namespace {

// Indexed by the Wrapper value, so the names must stand in the order of that enumeration.
const char* const wrapperClassNames[] = {
    "org/quarnefold/jni/ParseTree",
    "org/quarnefold/jni/CompiledCommonScript",
    "org/quarnefold/jni/CompiledTemplateScript",
    "org/quarnefold/jni/CompiledBNFScript",
    "org/quarnefold/jni/CompiledTranslationScript",
    "org/quarnefold/jni/EXECUTE_FUNCTION",
    "org/quarnefold/jni/EXECUTE_CLAUSE",
    "org/quarnefold/jni/BNFRuntimeEnvironment",
    "org/quarnefold/jni/BNFClauseScope",
    "org/quarnefold/jni/BNFRuntimeClauseMatchingAreaValidator",
    "org/quarnefold/jni/BNFRuntimeIgnore",
    "org/quarnefold/jni/BNFRuntimeResizeInput",
    "org/quarnefold/jni/BNFRuntimeTransformationMode",
};
// This catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(wrapperClassNames) == static_cast<std::size_t>(Wrapper::Count));

// Field identifiers stay valid while their class is loaded, which the global
// class references guarantee.
jclass wrapperClasses[static_cast<int>(Wrapper::Count)];
jfieldID handleFields[static_cast<int>(Wrapper::Count)];

jfieldID handleField(JNIEnv* env, Wrapper wrapper) {
    int i = static_cast<int>(wrapper);
    if (handleFields[i] == nullptr) {
        jclass cls = cachedClass(env, wrapperClasses[i], wrapperClassNames[i]);
        jfieldID field = env->GetFieldID(cls, "cppInstance_", "[B");
        checkPending(env);
        // Stored only after the check, so a failed lookup is tried again next time instead of
        // leaving a bad identifier behind.
        handleFields[i] = field;
    }
    return handleFields[i];
}

/// An object that Java made: whose it is, and who keeps it alive.
struct LiveObject {
    Wrapper wrapper = Wrapper::Count;
    // Weak, so that the registry does not itself keep the Java object from being collected.
    jweak owner = nullptr;
    Deleter deleter = nullptr;
    bool closed = false;
    /// How many live objects keep this one.
    int keepers = 0;
    /// The objects this one keeps, each once.
    std::vector<void*> kept;
    /// The depth of Java runs when it was made, and its place in the order of
    /// making; for the cuts of the input, which end with their run.
    int runDepth = 0;
    unsigned long serial = 0;
    /// Its native object is gone already (a cut whose run ended).
    bool spent = false;
};

int javaRunDepth = 0;
unsigned long lastSerial = 0;

/// Never destroyed, like the exported nodes: a wrapper may be closed during
/// the shutdown of the virtual machine.
std::unordered_map<void*, LiveObject>& liveObjects() {
    static auto* objects = new std::unordered_map<void*, LiveObject>;
    return *objects;
}

/// Frees the object once it is closed and nothing keeps it, then lets go of
/// what it kept. The object's destructor runs first: a guard gives its state
/// back to the environment it keeps.
void freeWhenUnused(JNIEnv* env, void* address) {
    auto found = liveObjects().find(address);
    if (found == liveObjects().end() || !found->second.closed || found->second.keepers > 0) return;
    // The entry is moved out and erased before the deleter runs, so the registry no longer lists
    // the address while the object is being destroyed, and a later object at the same address can
    // be registered afresh.
    LiveObject object = std::move(found->second);
    liveObjects().erase(found);
    if (!object.spent) object.deleter(address);
    if (object.owner != nullptr) env->DeleteWeakGlobalRef(object.owner);
    // Example: a guard keeps an environment, which Java closes first. The environment has one
    // keeper and stays. When the guard is closed it is deleted, the count drops to 0, and this
    // recursive call deletes the environment too.
    for (void* kept : object.kept) {
        auto keptObject = liveObjects().find(kept);
        if (keptObject == liveObjects().end()) continue;
        --keptObject->second.keepers;
        freeWhenUnused(env, kept);
    }
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

/// The length of the valid modified UTF-8 sequence at text[i], else 0.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return 1;
    std::size_t left = text.size() - i;
    if ((c & 0xE0) == 0xC0 && left >= 2 && isContinuation(text[i + 1])) {
        // Overlong forms are refused, but for the two-byte zero of modified UTF-8.
        if (c >= 0xC2 || (c == 0xC0 && static_cast<unsigned char>(text[i + 1]) == 0x80)) return 2;
        return 0;
    }
    if ((c & 0xF0) == 0xE0 && left >= 3 && isContinuation(text[i + 1]) && isContinuation(text[i + 2])) {
        // After E0 a second byte below A0 would encode a value under 0x800, which fits in two
        // bytes. Surrogates are not refused, since modified UTF-8 writes each half of a pair as
        // three bytes.
        if (c == 0xE0 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;
        return 3;
    }
    // Four-byte sequences of standard UTF-8 end here as well, because modified UTF-8 has none.
    return 0;
}

} // namespace

void checkPending(JNIEnv* env) {
    if (env->ExceptionCheck()) throw JavaExceptionPending();
}

jclass cachedClass(JNIEnv* env, jclass& slot, const char* name) {
    if (slot == nullptr) {
        jclass local = env->FindClass(name);
        checkPending(env);
        // The local reference dies when the native call returns, so only a global one may be kept
        // in the slot.
        slot = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (slot == nullptr) throw JavaExceptionPending();
    }
    return slot;
}

jclass stringClass(JNIEnv* env) {
    static jclass cls = nullptr;
    return cachedClass(env, cls, "java/lang/String");
}

std::string toBytes(JNIEnv* env, jstring text) {
    if (text == nullptr) throw UtlException("a null String was passed to the library");
    // The two lengths differ: GetStringUTFRegion takes its range in UTF-16 units, while the buffer
    // is sized in bytes. A lone "é" has length 1 and size 2.
    jsize length = env->GetStringLength(text);
    jsize size = env->GetStringUTFLength(text);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) env->GetStringUTFRegion(text, 0, length, bytes.data());
    checkPending(env);
    return bytes;
}

jstring toJavaString(JNIEnv* env, std::string_view bytes) {
    // Text ends at the first zero byte, like a C string, on the ASCII path and the other one
    // alike.
    std::size_t end = bytes.find('\0');
    if (end != std::string_view::npos) bytes = bytes.substr(0, end);
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // The copy supplies the terminating zero that NewStringUTF needs and a string_view does not
    // promise.
    if (ascii) return env->NewStringUTF(std::string(bytes).c_str());
    std::vector<jchar> units;
    // Each step consumes at least one byte and adds one unit, so the byte count is an upper bound.
    units.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        switch (sequenceLength(bytes, i)) {
        case 1:
            units.push_back(c);
            i += 1;
            break;
        case 2:
            // C3 A9 gives (03 << 6) | 29 = E9, which is "é". The masks also remove the sign bits
            // of a negative char.
            units.push_back(static_cast<jchar>(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
            break;
        case 3:
            // E2 82 AC gives 2000 | 0080 | 002C = 20AC, the euro sign.
            units.push_back(static_cast<jchar>(((c & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                               (bytes[i + 2] & 0x3F)));
            i += 3;
            break;
        default:
            // A lone E9 becomes U+00E9, and a four-byte UTF-8 character turns into four separate
            // units.
            units.push_back(c); // a stray byte reads as Latin-1
            i += 1;
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

jstring toJavaString(JNIEnv* env, const char* bytes) {
    return bytes == nullptr ? nullptr : toJavaString(env, std::string_view(bytes));
}

void* readHandle(JNIEnv* env, jobject object, Wrapper wrapper) {
    if (object == nullptr) return nullptr;
    jfieldID field = handleField(env, wrapper);
    auto array = static_cast<jbyteArray>(env->GetObjectField(object, field));
    if (array == nullptr) throw UtlException("this object was closed: its native side is gone");
    jsize length = env->GetArrayLength(array);
    // The length must be checked before the copy below, which writes that many bytes over a single
    // pointer variable.
    if (length != static_cast<jsize>(sizeof(void*))) {
        env->DeleteLocalRef(array);
        throw UtlException("invalid native handle: wrong length");
    }
    void* address = nullptr;
    env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(&address));
    env->DeleteLocalRef(array);
    checkPending(env);
    if (address == nullptr) throw UtlException("invalid native handle: null address");
    // Nodes are not in this registry; readNode looks them up in the table of exported nodes.
    if (wrapper == Wrapper::ParseTree) return address; // nodes have checks of their own
    auto found = liveObjects().find(address);
    if (found == liveObjects().end() || found->second.closed)
        throw UtlException("this object was closed: its native side is gone");
    if (found->second.wrapper != wrapper)
        throw UtlException("invalid native handle: it belongs to an object of another class");
    // The address alone is not enough: a Java object whose field was filled with another object's
    // array would pass the earlier checks, and closing either would then affect both.
    if (!env->IsSameObject(found->second.owner, object))
        throw UtlException(
            "this handle was copied from another object: only the object it was made for may use it");
    return address;
}

// Registers an object and returns its handle. The caller keeps ownership until this returns, so on
// an exception it must still delete the object itself.
jbyteArray newOwnedHandle(JNIEnv* env, jobject owner, Wrapper wrapper, void* object, Deleter deleter) {
    jbyteArray handle = newHandle(env, object);
    jweak weak = env->NewWeakGlobalRef(owner);
    if (weak == nullptr) {
        env->DeleteLocalRef(handle);
        throw JavaExceptionPending();
    }
    LiveObject& entry = liveObjects()[object];
    entry.wrapper = wrapper;
    entry.owner = weak;
    entry.deleter = deleter;
    entry.runDepth = javaRunDepth;
    entry.serial = ++lastSerial;
    return handle;
}

void closeHandle(JNIEnv* env, jobject self, Wrapper wrapper) {
    void* address = readOwnHandle(env, self, wrapper);
    // From here on readHandle refuses the object, even if keepers hold its memory for longer.
    liveObjects().at(address).closed = true;
    freeWhenUnused(env, address);
}

// The depth is raised first and then remembered. In an outermost run depth_ is 1: cuts made inside
// carry 1 or more and end with it, while those made before carry 0 and stay.
JavaRunScope::JavaRunScope(JNIEnv* env) : env_(env), depth_(++javaRunDepth) {}

JavaRunScope::~JavaRunScope() {
    --javaRunDepth;
    // The cuts of this run's input that are still open, last made first.
    std::vector<std::pair<unsigned long, void*>> cuts;
    for (auto& [address, object] : liveObjects())
        if (object.wrapper == Wrapper::BNFRuntimeResizeInput && !object.spent && object.runDepth >= depth_)
            cuts.emplace_back(object.serial, address);
    // Sorting through reverse iterators gives descending serials: 3, 7, 5 becomes 7, 5, 3.
    std::sort(cuts.rbegin(), cuts.rend());
    for (auto& [serial, address] : cuts) {
        LiveObject& object = liveObjects().at(address);
        // Marks the native object as gone, so that freeWhenUnused later drops the entry without
        // calling the deleter a second time. An entry that Java has not closed stays registered
        // until it does.
        object.spent = true;
        object.deleter(address);
        if (object.closed) freeWhenUnused(env_, address);
    }
}

// Makes held outlive holder. Both must be registered, or at() throws; a null held is ignored. A
// repeated pair is not counted again, because freeing the holder takes back one keeper for each
// entry in its list.
void keepAlive(void* holder, void* held) {
    if (held == nullptr) return;
    LiveObject& object = liveObjects().at(holder);
    if (std::find(object.kept.begin(), object.kept.end(), held) != object.kept.end()) return;
    object.kept.push_back(held);
    ++liveObjects().at(held).keepers;
}

void* readOwnHandle(JNIEnv* env, jobject object, Wrapper wrapper) {
    if (object == nullptr) throw UtlException("a null object was passed to the library");
    return readHandle(env, object, wrapper);
}

jbyteArray newHandle(JNIEnv* env, const void* address) {
    jbyteArray array = env->NewByteArray(sizeof(void*));
    if (array == nullptr) throw JavaExceptionPending();
    // Copies the bytes of the pointer variable itself, not what it points to, in the machine's own
    // byte order; readHandle reverses exactly this.
    env->SetByteArrayRegion(array, 0, sizeof(void*), reinterpret_cast<const jbyte*>(&address));
    return array;
}

void throwJavaException(JNIEnv* env, std::string_view message) {
    static jclass cls = nullptr;
    static jmethodID constructor = nullptr;
    // An exception already pending is the original cause and is kept. Most JNI calls are also not
    // allowed while one is pending.
    if (env->ExceptionCheck()) return;
    try {
        cachedClass(env, cls, "org/quarnefold/Exception");
    } catch (const JavaExceptionPending&) {
        // The failed class lookup has left its own Java exception pending, and the caller gets
        // that one instead.
        return;
    }
    if (constructor == nullptr) {
        constructor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
        if (constructor == nullptr) return;
    }
    jstring text = toJavaString(env, message);
    if (text == nullptr) return;
    auto exception = static_cast<jthrowable>(env->NewObject(cls, constructor, text));
    env->DeleteLocalRef(text);
    if (exception == nullptr) return;
    env->Throw(exception);
    env->DeleteLocalRef(exception);
}

void raiseFailure(JNIEnv* env, const char* message, Policy policy) {
    if (env->ExceptionCheck()) return;
    // Under UnlessEmpty a null or "" message lets the native return normally; under another policy
    // the same failure raises an exception with empty text.
    if (policy == Policy::UnlessEmpty && (message == nullptr || *message == '\0')) return;
    throwJavaException(env, message ? message : "");
}

} // namespace Quarnefold::jni
