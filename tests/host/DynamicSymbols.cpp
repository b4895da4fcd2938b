#include "DynamicSymbols.h"

#include "FileBytes.h"

#include <elf.h>

#include <cstring>
#include <vector>

namespace hosttest
{

using filebytes::readAt;

bool readExportedSymbols (const std::string& path, std::set<std::string>& names, std::string& error)
{
    const auto fail = filebytes::failureReport (path, error);

    std::vector<char> file;

    if (! filebytes::readFile (path, file))
        return fail (": cannot open");

    Elf64_Ehdr header {};

    if (! readAt (file, 0, header) || std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN)
        return fail (" is not a 64-bit ELF shared library");

    std::vector<Elf64_Shdr> sections (header.e_shnum);

    for (size_t i = 0; i < sections.size(); ++i)
        if (! readAt (file, header.e_shoff + i * header.e_shentsize, sections[i]))
            return fail (": truncated section table");

    bool found = false;

    for (const auto& section : sections)
    {
        if (section.sh_type != SHT_DYNSYM || section.sh_entsize == 0 || section.sh_link >= sections.size())
            continue;

        found = true;
        const auto& strings = sections[section.sh_link];

        for (uint64_t offset = 0; offset + section.sh_entsize <= section.sh_size; offset += section.sh_entsize)
        {
            Elf64_Sym symbol {};

            if (! readAt (file, section.sh_offset + offset, symbol))
                return fail (": truncated symbol table");

            const auto binding = ELF64_ST_BIND (symbol.st_info);
            const auto type = ELF64_ST_TYPE (symbol.st_info);
            const auto visibility = ELF64_ST_VISIBILITY (symbol.st_other);

            if (symbol.st_shndx == SHN_UNDEF
                || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE)
                || (visibility != STV_DEFAULT && visibility != STV_PROTECTED)
                || (type != STT_FUNC && type != STT_OBJECT && type != STT_GNU_IFUNC && type != STT_TLS))
                continue;

            if (symbol.st_name >= strings.sh_size || strings.sh_offset + symbol.st_name >= file.size())
                return fail (": bad symbol name");

            const auto* begin = file.data() + strings.sh_offset + symbol.st_name;
            names.insert (std::string (begin, strnlen (begin, file.size() - (strings.sh_offset + symbol.st_name))));
        }
    }

    if (! found)
        return fail (" has no dynamic symbol table");

    return true;
}

} // namespace hosttest
