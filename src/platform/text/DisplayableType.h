#pragma once

#include <cstdint>
#include <optional>

namespace qw {

// The kind of object the page area of a window shows. The raw values are stored and must not change.
enum class DisplayableType : std::uint8_t {
    paragraph = 0,
    page = 1,
    chapter = 2,
    section = 3,
    tableOfContentObject = 4,
    listOfTables = 5,
    listOfFigures = 6,
    listOfMovies = 7,
    listOfPdfsObject = 8,
    listOfFileReferences = 9,
    listOfLinkTargets = 10,
    listOfSearchResults = 11,
    none = 12,
};

// The kind for a raw value from 0 to 12, nothing for any other integer.
constexpr std::optional<DisplayableType> displayableTypeFromRawValue(long long rawValue)
{
    if (rawValue < 0 || rawValue > static_cast<long long>(DisplayableType::none))
        return std::nullopt;
    return static_cast<DisplayableType>(rawValue);
}

constexpr int rawValue(DisplayableType type)
{
    return static_cast<int>(type);
}

} // namespace qw
