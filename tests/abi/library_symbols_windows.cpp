/*
 * Loads a DLL into memory as plain bytes, without asking Windows to load it, and walks its headers
 * to list exported names or imported DLLs. The PeImage constructor checks the headers and copies
 * the section table, which later lookups need to turn an address of the loaded image into a file
 * offset. Each query builds its own image, finds its table through a data directory and follows
 * addresses from there to the names. Malformed input that is detected ends in a runtime_error
 * starting with the path.
 */
#ifdef _WIN32
// The export and import tables of a DLL, read from the PE file on disk.
#include "library_symbols.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

class PeImage {
public:
    explicit PeImage(const std::string& path) : path(path)
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A file that could not be opened leaves bytes empty, so this first read already throws
        // "truncated".
        const auto& dos = at<IMAGE_DOS_HEADER>(0);
        if (dos.e_magic != IMAGE_DOS_SIGNATURE) fail("no DOS header");
        const auto& nt = at<IMAGE_NT_HEADERS64>(static_cast<size_t>(dos.e_lfanew));
        if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
            fail("not a 64-bit PE image");
        }
        // Points into bytes, which must therefore not be resized or reassigned from here on.
        directories = nt.OptionalHeader.DataDirectory;
        // The optional header's size comes from the file, so the section table is found from that
        // and not from sizeof.
        const size_t sectionTable = static_cast<size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                    nt.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < nt.FileHeader.NumberOfSections; i++) {
            sections.push_back(at<IMAGE_SECTION_HEADER>(sectionTable + i * sizeof(IMAGE_SECTION_HEADER)));
        }
    }

    const IMAGE_DATA_DIRECTORY& directory(int index) const { return directories[index]; }

    // The file offset of an address of the loaded image.
    size_t offsetOf(DWORD rva) const
    {
        // For a section at address 0x2000 with raw data at 0x800, address 0x2010 maps to offset
        // 0x810. Addresses past the raw data have no bytes in the file and match no section.
        for (const IMAGE_SECTION_HEADER& section : sections) {
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
                return rva - section.VirtualAddress + section.PointerToRawData;
            }
        }
        fail("address outside every section");
    }

    template <typename Record>
    const Record& at(size_t offset) const
    {
        if (offset + sizeof(Record) > bytes.size()) fail("truncated");
        return *reinterpret_cast<const Record*>(bytes.data() + offset);
    }

    template <typename Record>
    const Record& atAddress(DWORD rva) const
    {
        return at<Record>(offsetOf(rva));
    }

    std::string textAt(DWORD rva) const
    {
        const size_t offset = offsetOf(rva);
        const char* start = bytes.data() + offset;
        // The length is capped at the end of the file in case the terminating zero is missing.
        return std::string(start, strnlen(start, bytes.size() - offset));
    }

private:
    [[noreturn]] void fail(const char* what) const { throw std::runtime_error(path + ": " + what); }

    std::string path;
    std::vector<char> bytes;
    const IMAGE_DATA_DIRECTORY* directories = nullptr;
    std::vector<IMAGE_SECTION_HEADER> sections;
};

}  // namespace

std::set<std::string> exportedNames(const std::string& library)
{
    const PeImage image(library);
    std::set<std::string> names;
    const IMAGE_DATA_DIRECTORY& table = image.directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (table.Size == 0) return names;
    const auto& exports = image.atAddress<IMAGE_EXPORT_DIRECTORY>(table.VirtualAddress);
    for (DWORD i = 0; i < exports.NumberOfNames; i++) {
        // AddressOfNames leads to an array of addresses, so each name takes two lookups. Functions
        // exported by ordinal alone have no entry here.
        names.insert(image.textAt(image.atAddress<DWORD>(exports.AddressOfNames + i * sizeof(DWORD))));
    }
    return names;
}

std::set<std::string> importedLibraries(const std::string& library)
{
    const PeImage image(library);
    std::set<std::string> names;
    const IMAGE_DATA_DIRECTORY& table = image.directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    // Size only tells whether there is a table; the walk ends at the descriptor whose Name is 0.
    for (DWORD at = table.VirtualAddress; table.Size != 0; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto& entry = image.atAddress<IMAGE_IMPORT_DESCRIPTOR>(at);
        if (entry.Name == 0) break;
        std::string name = image.textAt(entry.Name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(name);
    }
    return names;
}

#endif
