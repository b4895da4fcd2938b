#pragma once

#include <string>

namespace vsthost
{

// A shared library loaded into the process: the one place that knows how the platform loads code
// (dlopen/dlsym here, LoadLibrary/GetProcAddress on Windows). Move-only; unloads on destruction.
class DynamicLibrary
{
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();

    DynamicLibrary (DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator= (DynamicLibrary&& other) noexcept;
    DynamicLibrary (const DynamicLibrary&) = delete;
    DynamicLibrary& operator= (const DynamicLibrary&) = delete;

    // Loads the library at `path`, resolving all its symbols now. False with a message in `error`.
    bool open (const std::string& path, std::string& error);
    void close();
    bool isOpen() const noexcept { return handle != nullptr; }

    // The address of an exported symbol, or nullptr.
    void* findSymbol (const char* name) const;

private:
    void* handle = nullptr;
};

} // namespace vsthost
