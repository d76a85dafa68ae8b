/*
 * Builds JNI function tables whose entries work on a Vm object, so a library can be driven and
 * checked without a Java runtime. The JNIEnv functions find their Vm through the env, let enter()
 * check the calling rules, and then use the Vm's sets of references, strings, classes and methods.
 * Calls into Java end in invoke(), which records them as text; calls into the library go through
 * nativeMethod(), bracketed by mark() and endFrame(). Breaches are collected for problems()
 * instead of stopping the test. One recursive mutex guards the shared state, because locking
 * methods call each other.
 */
#include "fake/FakeJni.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fakejni {

namespace {

const char kHost[] = "com/lumidex/brightbeakerplayroom/Marblefern";
const char kEngine[] = "com/lumidex/brightbeakerplayroom/engine/EngineActivity";
const char kBridge[] = "com/lumidex/brightbeakerplayroom/AndroidJNI";
const char kReturnsHost[] = "()Lcom/lumidex/brightbeakerplayroom/Marblefern;";
// The one parameter type invoke() understands; it steps through a signature by this text's length.
const char kText[] = "Ljava/lang/String;";

// What jni/java/ declares: the methods the game may call ...
const Method kMethods[] = {
    {kHost, "showMore", kReturnsHost},
    {kHost, "hideMore", kReturnsHost},
    {kHost, "mainScreenTrue", kReturnsHost},
    {kHost, "mainScreenFalse", kReturnsHost},
    {kHost, "getInstance", kReturnsHost},
    {kHost, "call_multilang", "(Ljava/lang/String;)V"},
    {kEngine, "showInterstitialAd", "()V"},
    {kEngine, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {kBridge, "resumeCallback", "()V"},
};
// ... and the native methods the library must provide.
const Method kNatives[] = {
    {kEngine, "nativeInit", "(IILjava/lang/String;Ljava/lang/String;)Z"},
    {kEngine, "nativeStep", "(D)V"},
    {kEngine, "nativeTouch", "(IIFF)V"},
    {kEngine, "nativeBack", "()V"},
    {kEngine, "nativeBackground", "()V"},
    {kEngine, "nativeForeground", "()V"},
    {kEngine, "nativeShutdown", "()V"},
    {kEngine, "nativeGetBool", "(Ljava/lang/String;)Z"},
    {kEngine, "nativeGetInt", "(Ljava/lang/String;)I"},
    {kEngine, "nativeGetFloat", "(Ljava/lang/String;)F"},
    {kEngine, "nativeSetBool", "(Ljava/lang/String;Z)Z"},
    {kEngine, "nativeSetInt", "(Ljava/lang/String;I)Z"},
    {kBridge, "ScaleMyView", "(Ljava/lang/String;)V"},
    {kBridge, "isAdColonyAdAvailable", "()V"},
    {kBridge, "AdColonyVideoShown", "()V"},
};

// The signature is part of the key, so overloads stay apart and a native registered with the wrong
// types does not match its declaration.
std::string key(const std::string& cls, const std::string& name, const std::string& sig) {
    return cls + "." + name + sig;
}

// Checks the shape of the sequences: a lead byte, then one or two continuation bytes. A four-byte
// lead such as F0 gives -1 and fails, since modified UTF-8 writes those characters as two
// three-byte surrogates. The bytes C3 A9 pass. A sequence cut short fails at the terminating zero,
// so the loop does not read past the end.
bool isModifiedUtf8(const char* s) {
    for (auto* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        int more = *p < 0x80 ? 0 : (*p & 0xE0) == 0xC0 ? 1 : (*p & 0xF0) == 0xE0 ? 2 : -1;
        if (more < 0) return false;
        ++p;
        for (; more > 0; --more, ++p)
            if ((*p & 0xC0) != 0x80) return false;
    }
    return true;
}

// Stands in table slots of many different signatures, which works because it reads no arguments
// and does not return.
[[noreturn]] void missingFunction() {
    fputs("fake JNI: the library called a JNI function the fake does not have\n", stderr);
    abort();
}

// A JavaVM holds just a pointer to its table, so the Vm is kept in the table's first reserved
// slot, set by the constructor.
Vm& vmOf(JavaVM* vm) { return *static_cast<Vm*>(const_cast<void*>(vm->functions->reserved0)); }
// Valid for envs made by threadEnv(), which are ThreadEnv objects; another JNIEnv would be read as
// the wrong type.
ThreadEnv* te(JNIEnv* env) { return static_cast<ThreadEnv*>(env); }

// ---- the JNIEnv functions the bridge uses

jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "FindClass");
    // Must follow enter(), which reports and clears the check still due from the previous call.
    // Marking first would make this call complain about itself.
    vm.mayThrow(env, "FindClass");
    Object* c = vm.findClass(name);
    if (!c) {
        // A failed lookup returns null and also leaves an exception pending, so the caller has to
        // clear it before its next ordinary JNI call.
        vm.raise(env, "java/lang/NoClassDefFoundError");
        return nullptr;
    }
    return static_cast<jclass>(vm.newRef(c, false));
}

jboolean JNICALL ExceptionCheck(JNIEnv* env) {
    Vm::of(env).enter(env, "ExceptionCheck", true);
    // Asking is what settles the check that is due. The exception itself stays pending until
    // ExceptionClear.
    te(env)->mustCheck.clear();
    return te(env)->pending.empty() ? JNI_FALSE : JNI_TRUE;
}

void JNICALL ExceptionClear(JNIEnv* env) {
    Vm::of(env).enter(env, "ExceptionClear", true);
    te(env)->pending.clear();
    // Clearing without asking first also counts as having checked.
    te(env)->mustCheck.clear();
}

jobject JNICALL NewGlobalRef(JNIEnv* env, jobject ref) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "NewGlobalRef");
    Ref* r = vm.valid(ref, "NewGlobalRef");
    // The global reference points at the same object as the old one and has to be deleted
    // separately. Null gives null.
    return r ? vm.newRef(r->object, true) : nullptr;
}

void JNICALL DeleteGlobalRef(JNIEnv* env, jobject ref) {
    // Cleanup is allowed with an exception pending. The exceptionSafe path leaves a due check in
    // place, so a call into Java, a delete and then FindClass still gets reported.
    Vm::of(env).enter(env, "DeleteGlobalRef", true);
    Vm::of(env).deleteRef(ref, true, "DeleteGlobalRef");
}

void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
    Vm::of(env).enter(env, "DeleteLocalRef", true);
    Vm::of(env).deleteRef(ref, false, "DeleteLocalRef");
}

jmethodID JNICALL GetStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "GetStaticMethodID");
    vm.mayThrow(env, "GetStaticMethodID");
    Ref* c = vm.valid(cls, "GetStaticMethodID");
    const Method* m = c && c->object->kind == Object::Class ? vm.findMethod(c->object->text, name, sig) : nullptr;
    if (!m) {
        vm.raise(env, "java/lang/NoSuchMethodError");
        return nullptr;
    }
    // The id is the address of an entry in methods_, which is filled once in the constructor;
    // adding entries later could move them and leave the library's cached ids dangling.
    return reinterpret_cast<jmethodID>(const_cast<Method*>(m));
}

// Shared by both call functions; the object flag says which return kind the caller's function
// stands for.
jobject callStatic(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args, bool object, const char* function) {
    Vm& vm = Vm::of(env);
    vm.enter(env, function);
    vm.mayThrow(env, function);
    Ref* c = vm.valid(cls, function);
    const auto* m = reinterpret_cast<const Method*>(id);
    if (!c || !m) {
        vm.problem(std::string(function) + " without a class or method");
        return nullptr;
    }
    if (c->object->text != m->cls) vm.problem(std::string(function) + ": method of another class");
    // The return type follows the closing parenthesis: "()V" gives V and "()Lcom/...;" gives L.
    // Arrays count as objects too.
    const char ret = m->signature[m->signature.find(')') + 1];
    const bool returnsObject = ret == 'L' || ret == '[';
    // A mismatch is recorded, but the call still goes ahead, so the test can see its other
    // effects.
    if (returnsObject != object || (!object && ret != 'V'))
        vm.problem(std::string(function) + " on " + m->name + m->signature + ": wrong call type");
    return vm.invoke(env, *m, args);
}

jobject JNICALL CallStaticObjectMethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
    return callStatic(env, cls, id, args, true, "CallStaticObjectMethodA");
}

void JNICALL CallStaticVoidMethodA(JNIEnv* env, jclass cls, jmethodID id, const jvalue* args) {
    jobject r = callStatic(env, cls, id, args, false, "CallStaticVoidMethodA");
    // Calling showMore through the void function gets here: invoke() goes by the signature and
    // returns a reference, so this is reported on top of the wrong call type.
    if (r) Vm::of(env).problem("a void method returned an object");
}

jstring JNICALL NewStringUTF(JNIEnv* env, const char* chars) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "NewStringUTF");
    vm.mayThrow(env, "NewStringUTF");
    if (!chars) return nullptr;
    // Bad text is reported and the string is made all the same, so the library carries on along
    // its normal path.
    if (!isModifiedUtf8(chars)) vm.problem("NewStringUTF: text that is not modified UTF-8");
    return static_cast<jstring>(vm.newRef(vm.newString(chars), false));
}

const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring s, jboolean* isCopy) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "GetStringUTFChars");
    vm.mayThrow(env, "GetStringUTFChars");
    Ref* r = vm.valid(s, "GetStringUTFChars");
    if (!r || r->object->kind != Object::String) {
        vm.problem("GetStringUTFChars on something that is not a string");
        return nullptr;
    }
    // The characters are a private copy made by openString(), and the library must hand back that
    // very pointer.
    if (isCopy) *isCopy = JNI_TRUE;
    return vm.openString(r->object->text);
}

void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring, const char* chars) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "ReleaseStringUTFChars", true);
    // The chars pointer alone identifies what is released; the string argument is not compared
    // with it.
    if (!vm.closeString(chars)) vm.problem("ReleaseStringUTFChars of chars not handed out");
}

jint JNICALL RegisterNatives(JNIEnv* env, jclass cls, const JNINativeMethod* methods, jint n) {
    Vm& vm = Vm::of(env);
    vm.enter(env, "RegisterNatives");
    vm.mayThrow(env, "RegisterNatives");
    Ref* c = vm.valid(cls, "RegisterNatives");
    if (!c) return JNI_ERR;
    for (jint i = 0; i < n; ++i) {
        // Stops at the first method the Java side does not declare. Entries before it stay
        // registered, while the result and the pending exception tell the library that loading
        // failed.
        if (!vm.isDeclaredNative(c->object->text, methods[i].name, methods[i].signature)) {
            vm.raise(env, "java/lang/NoSuchMethodError");
            return JNI_ERR;
        }
        vm.registerNative(c->object->text, methods[i].name, methods[i].signature, methods[i].fnPtr);
    }
    return JNI_OK;
}

// ---- the JavaVM functions

jint JNICALL GetEnv(JavaVM* vm, void** env, jint) {
    // Looks up without attaching, so a new thread gets a null env and JNI_EDETACHED and has to
    // attach itself.
    ThreadEnv* t = vmOf(vm).threadEnv(false, false);
    *env = t;
    return t ? JNI_OK : JNI_EDETACHED;
}

jint JNICALL AttachCurrentThread(JavaVM* vm, void** env, void*) {
    *env = vmOf(vm).threadEnv(true, true);
    return JNI_OK;
}

jint JNICALL DetachCurrentThread(JavaVM* vm) {
    vmOf(vm).dropThread();
    return JNI_OK;
}

}  // namespace

Vm::Vm() {
    // Anything the bridge calls that is not filled in below stops the test
    // loudly instead of jumping through a null pointer.
    void** slots = reinterpret_cast<void**>(&table_);
    // The first four slots are reserved data, not functions. This fill has to come before the
    // assignments below, or it would overwrite them.
    for (size_t i = 4; i < sizeof table_ / sizeof(void*); ++i) slots[i] = reinterpret_cast<void*>(&missingFunction);
    table_.FindClass = FindClass;
    table_.ExceptionCheck = ExceptionCheck;
    table_.ExceptionClear = ExceptionClear;
    table_.NewGlobalRef = NewGlobalRef;
    table_.DeleteGlobalRef = DeleteGlobalRef;
    table_.DeleteLocalRef = DeleteLocalRef;
    table_.GetStaticMethodID = GetStaticMethodID;
    table_.CallStaticObjectMethodA = CallStaticObjectMethodA;
    table_.CallStaticVoidMethodA = CallStaticVoidMethodA;
    table_.NewStringUTF = NewStringUTF;
    table_.GetStringUTFChars = GetStringUTFChars;
    table_.ReleaseStringUTFChars = ReleaseStringUTFChars;
    table_.RegisterNatives = RegisterNatives;

    void** vmSlots = reinterpret_cast<void**>(&invoke_);
    // The invoke table has three reserved slots; the first of them receives this Vm just below.
    for (size_t i = 3; i < sizeof invoke_ / sizeof(void*); ++i) vmSlots[i] = reinterpret_cast<void*>(&missingFunction);
    invoke_.reserved0 = this;
    invoke_.GetEnv = GetEnv;
    invoke_.AttachCurrentThread = AttachCurrentThread;
    invoke_.DetachCurrentThread = DetachCurrentThread;
    vm_.functions = &invoke_;

    for (const char* path : {kHost, kEngine, kBridge}) {
        // objects_ owns each class object and classes_ merely points at it, so removeClass() can
        // drop the entry without freeing anything that references still use.
        objects_.push_back(new Object{Object::Class, path});
        classes_[path] = objects_.back();
    }
    methods_.assign(std::begin(kMethods), std::end(kMethods));
    for (const Method& m : kNatives) declaredNatives_.insert(key(m.cls, m.name, m.signature));
    // Passing false for byNative keeps the test's own thread out of the attach count and out of
    // the never-detached report.
    threadEnv(true, false);
}

Vm::~Vm() {
    for (auto& [id, t] : threads_) delete t;
    for (Ref* r : refs_) delete r;
    for (Object* o : objects_) delete o;
    // These come from strdup(), so they need free() while the rest needs delete. What is still
    // here was never released by the library.
    for (const char* s : strings_) free(const_cast<char*>(s));
}

JNIEnv* Vm::env() { return threadEnv(false, false); }

void Vm::onJavaThread(const std::function<void(JNIEnv*)>& body) {
    // The join keeps body and this alive for the thread's whole run, which is why capturing by
    // reference works. A body that detaches its own thread makes dropThread() report a second
    // detach.
    std::thread([&] {
        body(threadEnv(true, false));
        dropThread();
    }).join();
}

void Vm::removeClass(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // From now on FindClass raises NoClassDefFoundError for this path.
    classes_.erase(path);
}

void Vm::undeclareNative(const std::string& path, const std::string& name, const std::string& signature) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    declaredNatives_.erase(key(path, name, signature));
}

std::vector<std::string> Vm::takeCalls() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    // Swapping empties the record, so each call is handed out once.
    out.swap(calls_);
    return out;
}

void Vm::failOn(const std::string& method) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    failing_ = method;
}

void* Vm::nativeMethod(const std::string& cls, const std::string& name, const std::string& signature) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = natives_.find(key(cls, name, signature));
    // Aborts with the missing name, because the caller would otherwise cast a null pointer to a
    // function and jump to it.
    if (it == natives_.end()) {
        fprintf(stderr, "fake JNI: %s.%s%s was never registered\n", cls.c_str(), name.c_str(), signature.c_str());
        abort();
    }
    return it->second;
}

jclass Vm::frameClass(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The reference belongs to the calling thread. A path taken out by removeClass() makes at()
    // throw std::out_of_range.
    return static_cast<jclass>(newRef(classes_.at(path), false));
}

jstring Vm::frameString(const char* text) {
    return text ? static_cast<jstring>(newRef(newString(text), false)) : nullptr;
}

// Objects live as long as the VM: simpler than collecting them, and a test
// makes few.
Object* Vm::newString(const char* text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    objects_.push_back(new Object{Object::String, text});
    return objects_.back();
}

unsigned long long Vm::mark() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The number of the newest reference, so whatever is made afterwards has a higher one.
    return seq_;
}

// Sorts this thread's local references by age. With argsMark 10, arguments 11 and 12 and callMark
// 12, a reference 13 made by the native code and not deleted counts as left. All three are freed,
// but 11 and 12 are the caller's and are not reported. Numbers up to 10 belong to an outer frame
// and stay.
void Vm::endFrame(JNIEnv* env, unsigned long long argsMark, unsigned long long callMark, const std::string& what) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!te(env)->pending.empty()) problem(what + " returned to Java with an exception pending");
    int left = 0;
    for (auto it = refs_.begin(); it != refs_.end();) {
        Ref* r = *it;
        if (r->global || r->thread != std::this_thread::get_id() || r->seq <= argsMark) {
            ++it;
            continue;
        }
        if (r->seq > callMark) ++left;
        delete r;
        it = refs_.erase(it);
    }
    if (left) problem(what + " left " + std::to_string(left) + " local reference(s)");
}

std::vector<std::string> Vm::problems() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Works on a copy, so the leftovers counted below reflect this moment and do not pile up when
    // the method is called again.
    std::vector<std::string> out = problems_;
    if (const size_t n = liveLocals()) out.push_back(std::to_string(n) + " local reference(s) never deleted");
    if (!strings_.empty()) out.push_back(std::to_string(strings_.size()) + " string(s) never released");
    for (auto& [id, t] : threads_)
        if (t->attachedByNative && id != std::this_thread::get_id())
            out.push_back("a thread attached by native code was never detached");
    return out;
}

size_t Vm::liveGlobals() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    size_t n = 0;
    for (Ref* r : refs_) n += r->global ? 1 : 0;
    return n;
}

size_t Vm::liveLocals() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // liveGlobals() locks the mutex again while it is held here, which needs the recursive kind.
    return refs_.size() - liveGlobals();
}

void Vm::enter(JNIEnv* env, const char* function, bool exceptionSafe) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = threads_.find(std::this_thread::get_id());
    // Compares the env with the one on record for this thread, which catches an env cached on one
    // thread and used on another.
    if (it == threads_.end() || it->second != env) problem(std::string(function) + ": a JNIEnv of another thread");
    if (exceptionSafe) return;
    ThreadEnv* t = te(env);
    if (!t->pending.empty()) problem(std::string(function) + " called with an exception pending");
    if (!t->mustCheck.empty())
        problem(std::string(function) + " called without checking for an exception after " + t->mustCheck);
    // Forgotten once reported, so one missed check yields one problem. A pending exception is
    // reported again on each ordinary call until cleared.
    t->mustCheck.clear();
}

void Vm::problem(const std::string& what) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    problems_.push_back(what);
}

jobject Vm::newRef(Object* o, bool global) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The handle the library sees is this object's address. Numbers start at 1, so a mark() of 0
    // lies before every reference.
    Ref* r = new Ref{o, global, std::this_thread::get_id(), ++seq_};
    refs_.insert(r);
    return reinterpret_cast<jobject>(r);
}

Ref* Vm::valid(jobject ref, const char* function) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!ref) return nullptr;
    Ref* r = reinterpret_cast<Ref*>(ref);
    // Searches by pointer value before reading through it, so a deleted or invented handle is
    // reported instead of dereferenced. Null passes silently, and callers decide what it means.
    if (!refs_.count(r)) {
        problem(std::string(function) + ": a reference that is not live");
        return nullptr;
    }
    // Use from the wrong thread is recorded, yet the reference is returned so that the call can
    // continue.
    if (!r->global && r->thread != std::this_thread::get_id())
        problem(std::string(function) + ": a local reference of another thread");
    return r;
}

void Vm::deleteRef(jobject ref, bool global, const char* function) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Ref* r = valid(ref, function);
    if (!r) return;
    // The wrong delete function is a problem, but the reference still goes; it would otherwise be
    // counted as a leak too.
    if (r->global != global) problem(std::string(function) + " on the other kind of reference");
    refs_.erase(r);
    delete r;
}

Object* Vm::findClass(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = classes_.find(path);
    return it == classes_.end() ? nullptr : it->second;
}

const Method* Vm::findMethod(const std::string& cls, const std::string& name, const std::string& signature) {
    for (const Method& m : methods_)
        if (m.cls == cls && m.name == name && m.signature == signature) return &m;
    return nullptr;
}

bool Vm::isDeclaredNative(const std::string& cls, const std::string& name, const std::string& signature) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return declaredNatives_.count(key(cls, name, signature)) > 0;
}

void Vm::registerNative(const std::string& cls, const std::string& name, const std::string& signature, void* fn) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Registering the same method again replaces the earlier function.
    natives_[key(cls, name, signature)] = fn;
}

jobject Vm::invoke(JNIEnv* env, const Method& m, const jvalue* args) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Recorded as the Java host records: "method" or "method arg", and a
    // message box as "showMessageBox title | text".
    std::vector<std::string> texts;
    // Starts behind the opening parenthesis and moves 18 characters per string. For showMessageBox
    // the positions are 1, 19 and then 37, the closing parenthesis, which ends the loop after two
    // arguments. With no parameters args is not read, so it may be null.
    size_t at = 1, i = 0;
    while (m.signature.compare(at, sizeof kText - 1, kText) == 0) {
        Ref* r = valid(args[i].l, m.name.c_str());
        if (args[i].l && (!r || r->object->kind != Object::String)) problem(m.name + ": an argument that is not a string");
        texts.push_back(r ? r->object->text : "null");
        at += sizeof kText - 1;
        ++i;
    }
    std::string line = m.name;
    for (size_t k = 0; k < texts.size(); ++k) line += (k == 0 ? " " : " | ") + texts[k];
    calls_.push_back(line);
    // The call is already recorded at this point, so a throwing method still shows up in
    // takeCalls(). An empty failing_ matches no method.
    if (m.name == failing_) {
        raise(env, "java/lang/IllegalStateException");
        return nullptr;
    }
    const char ret = m.signature[m.signature.find(')') + 1];
    // Methods that return the host hand out a new local reference to the single instance, and the
    // library must delete it like any other.
    return ret == 'L' ? newRef(&instance_, false) : nullptr;
}

const char* Vm::openString(const std::string& s) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A separate copy per call gives each its own pointer, so a string opened twice has to be
    // released twice.
    const char* copy = strdup(s.c_str());
    strings_.insert(copy);
    return copy;
}

bool Vm::closeString(const char* chars) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Erasing comes first: a second release of the same pointer finds nothing and returns false
    // before free() could run on it again.
    if (!strings_.erase(chars)) return false;
    free(const_cast<char*>(chars));
    return true;
}

ThreadEnv* Vm::threadEnv(bool create, bool byNative) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = threads_.find(std::this_thread::get_id());
    // An attached thread keeps one env until dropThread(), whatever byNative says now; the first
    // attach decides who is responsible for detaching.
    if (it != threads_.end()) return it->second;
    if (!create) return nullptr;
    auto* t = new ThreadEnv();
    t->functions = &table_;
    t->vm = this;
    t->attachedByNative = byNative;
    if (byNative) ++attaches_;
    threads_[std::this_thread::get_id()] = t;
    return t;
}

void Vm::dropThread() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = threads_.find(std::this_thread::get_id());
    if (it == threads_.end()) {
        problem("DetachCurrentThread on a thread that is not attached");
        return;
    }
    // Leaving the VM frees the thread's local references, as in a real one.
    for (auto r = refs_.begin(); r != refs_.end();) {
        // Global references outlive their thread. The thread id is read through the map entry,
        // which is why that entry is erased last.
        if (!(*r)->global && (*r)->thread == it->first) {
            delete *r;
            r = refs_.erase(r);
        } else {
            ++r;
        }
    }
    // Counted for threads the library attached itself, so attaches() and detaches() can be
    // compared without the host's own threads.
    if (it->second->attachedByNative) ++detaches_;
    delete it->second;
    threads_.erase(it);
}

}  // namespace fakejni
