#include "package/zip_archive.h"

#include <zlib.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "package/output_date.h"

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfCentralDirectory = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 10;             // 1.0: stored members, nothing more
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 20;  // Unix, so that the mode below is read
constexpr std::uint16_t kStored = 0;
constexpr std::uint32_t kFileMode = 0100644U << 16U;  // a regular file, rw-r--r--
// The output's date at midnight in the MS-DOS format: the year from 1980, month, day.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = ((kOutputDate.year - 1980) << 9) | (kOutputDate.month << 5) | kOutputDate.day;

constexpr std::uint32_t kLowByte = 0xFFU;
constexpr unsigned kBitsPerByte = 8;

// zlib's CRC-32, the one zip uses (0 is its value for no bytes).
std::uint32_t crc32_of(const std::string& bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// `value` as a field of the archive's own width, refusing one that does not fit.
template <typename Field>
Field field(std::size_t value, const char* what) {
    if (value > std::numeric_limits<Field>::max())
        throw std::runtime_error(std::string("too large for a zip: ") + what);
    return static_cast<Field>(value);
}

// Zip's numbers are little-endian.
template <typename Field>
void put(std::string& out, Field value) {
    for (std::size_t i = 0; i < sizeof(Field); ++i)
        out += static_cast<char>((static_cast<std::uint32_t>(value) >> (kBitsPerByte * i)) & kLowByte);
}

// The fields that the local and the central header of a member share, from
// the version needed onwards, up to and including the length of the name.
void put_common_fields(std::string& out, const ZipMember& member, std::uint32_t crc) {
    put(out, kVersionNeeded);
    put<std::uint16_t>(out, 0);  // no flags
    put(out, kStored);
    put(out, kDosTime);
    put(out, kDosDate);
    put(out, crc);
    const auto size = field<std::uint32_t>(member.bytes.size(), member.name.c_str());
    put(out, size);  // compressed: stored as it is
    put(out, size);
    put(out, field<std::uint16_t>(member.name.size(), member.name.c_str()));
}

}  // namespace

std::string zip_archive(const std::vector<ZipMember>& members) {
    std::string archive;
    std::string directory;
    for (const ZipMember& member : members) {
        const std::uint32_t crc = crc32_of(member.bytes);
        const auto offset = field<std::uint32_t>(archive.size(), "the archive");

        put(archive, kLocalHeader);
        put_common_fields(archive, member, crc);
        put<std::uint16_t>(archive, 0);  // no extra field
        archive += member.name;
        archive += member.bytes;

        put(directory, kCentralHeader);
        put(directory, kVersionMadeBy);
        put_common_fields(directory, member, crc);
        put<std::uint16_t>(directory, 0);  // no extra field
        put<std::uint16_t>(directory, 0);  // no comment
        put<std::uint16_t>(directory, 0);  // on the first (only) disk
        put<std::uint16_t>(directory, 0);  // no internal attributes
        put(directory, kFileMode);
        put(directory, offset);
        directory += member.name;
    }
    const auto count = field<std::uint16_t>(members.size(), "the number of members");
    const auto directory_offset = field<std::uint32_t>(archive.size(), "the archive");
    const auto directory_size = field<std::uint32_t>(directory.size(), "the central directory");
    archive += directory;

    put(archive, kEndOfCentralDirectory);
    put<std::uint16_t>(archive, 0);  // this disk
    put<std::uint16_t>(archive, 0);  // the disk where the directory starts
    put(archive, count);             // members on this disk
    put(archive, count);             // members in all
    put(archive, directory_size);
    put(archive, directory_offset);
    put<std::uint16_t>(archive, 0);  // no comment
    return archive;
}
