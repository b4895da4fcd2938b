/*
 * Implements loading, unloading and symbol lookup for DynamicLibrary with the Windows loader. The
 * module is kept in the class's untyped handle, where null means nothing is loaded, and is cast
 * back for each API call. A failed load is turned into readable text from the thread's last error.
 */
#include "DynamicLibrary.h"

#include "WindowsApi.h"

#include <utility>

namespace vsthost
{

namespace
{
HMODULE toModule (void* handle)
{
    return static_cast<HMODULE> (handle);
}

std::string describeLastError (const std::string& path)
{
    // Read first, because later API calls may overwrite it.
    const auto code = GetLastError();
    char* text = nullptr;
    const auto length = FormatMessageA (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<char*> (&text), 0, nullptr);
    std::string message = "cannot load " + path + " (error " + std::to_string (code) + ")";

    if (length > 0 && text != nullptr)
    {
        std::string reason (text, length);

        while (! reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
            reason.pop_back();

        message += ": " + reason;
    }

    // The system allocated this buffer; LocalFree accepts null if formatting failed.
    LocalFree (text);
    return message;
}
} // namespace

bool DynamicLibrary::open (const std::string& path, std::string& error)
{
    // Releases a library already held, whose handle would otherwise be overwritten and leaked.
    close();

    // Windows resolves every import at load time. No error boxes: a host test runs unattended.
    const auto previousMode = SetErrorMode (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    handle = LoadLibraryA (path.c_str());

    if (handle == nullptr)
        error = describeLastError (path);

    // Restored on both paths, since the error mode belongs to the whole process.
    SetErrorMode (previousMode);
    return handle != nullptr;
}

void DynamicLibrary::close()
{
    if (handle != nullptr)
        FreeLibrary (toModule (std::exchange (handle, nullptr)));
}

void* DynamicLibrary::findSymbol (const char* name) const
{
    if (handle == nullptr)
        return nullptr;

    // GetProcAddress gives a function pointer; the interface hands out untyped addresses.
    return reinterpret_cast<void*> (GetProcAddress (toModule (handle), name));
}

} // namespace vsthost
