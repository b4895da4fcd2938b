// The DLL as a file: its name, its export directory, the DLLs it needs and its version block.

#include "HostFixture.h"
#include "PortableExecutable.h"

#include <gtest/gtest.h>

#include "WindowsApi.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using hosttest::pluginPath;

namespace
{
// Cuts after the last separator of either kind, so "build\out/Quorl.dll" gives "Quorl.dll". A path
// without one comes back whole.
std::string fileName (const std::string& path)
{
    const auto slash = path.find_last_of ("/\\");
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string lowerCase (std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform (text.begin(), text.end(), text.begin(),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

std::string systemDirectory()
{
    char path[MAX_PATH] {};
    // The returned length leaves out the terminator and is 0 on failure, which gives an empty
    // string for the caller to check.
    const auto length = GetSystemDirectoryA (path, MAX_PATH);
    return std::string (path, length);
}

// The version block of a file, read the way a host or the shell reads it.
class VersionBlock
{
public:
    // Asks for the size, then reads the block into `data`. Either step failing leaves `data`
    // empty, which is what isPresent() tests, so the queries below never work on a half-read
    // block.
    explicit VersionBlock (const std::string& path)
    {
        DWORD handle = 0;
        const auto size = GetFileVersionInfoSizeA (path.c_str(), &handle);

        if (size == 0)
            return;

        data.resize (size);

        if (! GetFileVersionInfoA (path.c_str(), 0, size, data.data()))
            data.clear();
    }

    bool isPresent() const noexcept { return ! data.empty(); }

    // The pointer leads into `data`, so it is valid only while this object lives. Null when the
    // block is missing or the entry is shorter than the structure.
    const VS_FIXEDFILEINFO* fixedInfo() const
    {
        void* info = nullptr;
        UINT length = 0;

        if (! isPresent() || ! VerQueryValueA (data.data(), "\\", &info, &length) || length < sizeof (VS_FIXEDFILEINFO))
            return nullptr;

        return static_cast<const VS_FIXEDFILEINFO*> (info);
    }

    // Language and code page pairs of the translation table, as "040904b0".
    std::vector<std::string> translations() const
    {
        // Mirrors one table entry: two 16-bit words, four bytes, language first.
        struct Translation
        {
            WORD language;
            WORD codePage;
        };

        void* table = nullptr;
        UINT length = 0;
        std::vector<std::string> keys;

        if (isPresent() && VerQueryValueA (data.data(), "\\VarFileInfo\\Translation", &table, &length))
        {
            // Steps four bytes at a time and ignores an incomplete tail: a length of 8 reads
            // entries at 0 and 4, then stops.
            for (UINT i = 0; i + sizeof (Translation) <= length; i += sizeof (Translation))
            {
                const auto* t = reinterpret_cast<const Translation*> (static_cast<const char*> (table) + i);
                char key[16];
                // Four hex digits each, padded with zeros: language 0x0409 with code page 1200
                // (0x04b0) gives "040904b0", the form text() needs in its query path.
                std::snprintf (key, sizeof key, "%04x%04x", t->language, t->codePage);
                keys.emplace_back (key);
            }
        }

        return keys;
    }

    // A string of the block for a translation; "<none>" if there is none.
    std::string text (const std::string& translation, const char* name) const
    {
        const auto query = "\\StringFileInfo\\" + translation + "\\" + name;
        void* value = nullptr;
        UINT length = 0;

        if (! isPresent() || ! VerQueryValueA (data.data(), query.c_str(), &value, &length) || value == nullptr)
            return "<none>";

        // Copied up to the terminator, so the result doesn't depend on the block's lifetime.
        return std::string (static_cast<const char*> (value));
    }

private:
    std::vector<char> data;
};
} // namespace

// The name in the export directory is stored inside the DLL, apart from the file's own name, so
// renaming the file changes only one of them. The exports are compared as a whole set: an extra
// one fails just as a missing one does.
TEST (DllFile, IsNamedQuorlDllAndNamesItselfSoInItsExportDirectory)
{
    EXPECT_EQ (fileName (pluginPath()), "Quorl.dll");

    wintest::PortableExecutable image;
    std::string error;
    ASSERT_TRUE (wintest::readPortableExecutable (pluginPath(), image, error)) << error;

    EXPECT_EQ (image.exportName, "Quorl.dll");
    EXPECT_EQ (image.exports, std::set<std::string> { "VSTPluginMain" });
}

// Linked statically against the compiler's runtime: every DLL it imports is one of the
// system's, found in the system directory (Wine's own there), none of libstdc++, libgcc,
// winpthreads, zlib, libpng or libjpeg.
TEST (DllFile, NeedsNoDllBeyondTheSystems)
{
    wintest::PortableExecutable image;
    std::string error;
    ASSERT_TRUE (wintest::readPortableExecutable (pluginPath(), image, error)) << error;
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE (image.imports.empty());

    const auto system = systemDirectory();
    ASSERT_FALSE (system.empty());

    for (const auto& name : image.imports)
    {
        const auto lower = lowerCase (name);
        // Searching backwards from position 0 can match only at the start: "libpng.dll" gives 0
        // and fails, "kernel32.dll" gives npos. The name checks add to the lookup below, which a
        // library copied into the system directory would pass.
        EXPECT_NE (lower.rfind ("lib", 0), 0u) << name << " is no system DLL";
        EXPECT_EQ (lower.find ("zlib"), std::string::npos) << name << " is no system DLL";

        const auto inSystem = system + "\\" + name;
        EXPECT_NE (GetFileAttributesA (inSystem.c_str()), INVALID_FILE_ATTRIBUTES) << name << " is not in " << system;
    }
}

TEST (DllFile, VersionBlockNamesCompanyProductAndVersion)
{
    const VersionBlock block (pluginPath());
    ASSERT_TRUE (block.isPresent()) << "no version block in " << pluginPath();

    const auto* fixed = block.fixedInfo();
    ASSERT_NE (fixed, nullptr);
    EXPECT_EQ (fixed->dwSignature, 0xfeef04bdu);
    // 1.0.0.0: major and minor in the high words, build and revision in the low words.
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ (fixed->dwFileVersionLS, 0x00000000u);
    EXPECT_EQ (fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ (fixed->dwProductVersionLS, 0x00000000u);
    EXPECT_EQ (fixed->dwFileType, static_cast<DWORD> (VFT_DLL));
    EXPECT_EQ (fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flag";

    const auto translations = block.translations();
    ASSERT_EQ (translations.size(), 1u);

    struct Entry
    {
        const char* name;
        const char* value;
    };

    const Entry entries[] = {
        { "CompanyName", "KZ" },    { "ProductName", "Quorl" },    { "FileDescription", "Quorl" },
        { "FileVersion", "1.0.0" }, { "ProductVersion", "1.0.0" }, { "OriginalFilename", "Quorl.dll" },
    };

    for (const auto& e : entries)
        EXPECT_EQ (block.text (translations.front(), e.name), e.value) << e.name;
}
