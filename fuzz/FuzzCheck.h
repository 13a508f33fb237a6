#pragma once
// What every fuzz target shares: a broken promise of the code under test ends the run
// the way a crash does, so libFuzzer keeps the input that showed it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

inline void Require(bool holds, const char* promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at its first line break, so one input can carry two texts.
inline std::pair<std::string_view, std::string_view> FirstLineAndRest(std::string_view text)
{
    std::size_t cut = text.find('\n');
    if (cut == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, cut), text.substr(cut + 1)};
}
