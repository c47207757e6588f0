/*
 * Wraps the platform's loader in one owning object: the constructor opens the library, symbol()
 * looks names up in the open handle, and the destructor closes it. One of two sets of three
 * helpers is compiled, and both report an open failure as a null handle plus a text. Pointers
 * obtained from symbol() are usable only while the object lives.
 */
#include "shared_library.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The system's library loader, behind three calls: the only place that
// differs between Windows and the POSIX systems.
#ifdef _WIN32

std::wstring widePath(const std::string& path)
{
    std::string native = path;
    for (char& c : native) {
        if (c == '/') c = '\\';
    }
    // Passing -1 makes the count include the terminating null, so "a.dll" gives 6 and the string
    // is cut back to 5 below. Zero means the conversion failed.
    const int length = MultiByteToWideChar(CP_UTF8, 0, native.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, native.c_str(), -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

std::string lastErrorText()
{
    // Read first, before another system call can replace the code.
    const DWORD code = GetLastError();
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        0, text, sizeof text, nullptr);
    std::string reason = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return reason;
}

void* openLibrary(const std::string& path, std::string& reason)
{
    HMODULE module = LoadLibraryW(widePath(path).c_str());
    if (module == nullptr) reason = lastErrorText();
    return reinterpret_cast<void*>(module);
}

void* findSymbol(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void closeLibrary(void* handle)
{
    FreeLibrary(static_cast<HMODULE>(handle));
}

#else

// RTLD_NOW makes unresolved functions fail here, with a reason, instead of at their first call.
void* openLibrary(const std::string& path, std::string& reason)
{
    // RTLD_LOCAL: two plug-ins loaded side by side must not see each other.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* text = dlerror();
        reason = text ? text : "unknown reason";
    }
    return handle;
}

void* findSymbol(void* handle, const char* name)
{
    return dlsym(handle, name);
}

void closeLibrary(void* handle)
{
    dlclose(handle);
}

#endif

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) : libraryPath(path), handle(nullptr)
{
    std::string reason;
    handle = openLibrary(path, reason);
    // Throwing from the constructor means the destructor does not run, so closeLibrary never
    // receives this null handle.
    if (handle == nullptr) throw std::runtime_error("cannot load plug-in " + path + ": " + reason);
}

SharedLibrary::~SharedLibrary()
{
    closeLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const
{
    return findSymbol(handle, name);
}
