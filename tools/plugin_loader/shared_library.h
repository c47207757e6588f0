#pragma once

#include <string>

// A library opened with the system's loader (dlopen, LoadLibraryW) for as
// long as this object lives.
class SharedLibrary {
public:
    // Throws std::runtime_error with the loader's reason when the library
    // cannot be opened.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported function or data of that name, or null.
    void* symbol(const char* name) const;
    const std::string& path() const { return libraryPath; }

private:
    std::string libraryPath;
    void* handle;
};
