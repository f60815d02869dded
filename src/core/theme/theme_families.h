#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrubline {

// 0xAARRGGBB
using Argb = std::uint32_t;

enum class ThemeVariant { dark, light, highContrast };

// Value names as written in JSON and handed to QML.
std::string_view themeVariantName(ThemeVariant variant);
// None for a name that is not one of the three.
std::optional<ThemeVariant> themeVariantFromName(std::string_view name);

// The colour set of one family in one variant.
struct KilnColors
{
    Argb background = 0;
    Argb text = 0;
    Argb surface = 0;
    Argb mutedText = 0;
    Argb accent = 0;
    Argb border = 0;
    Argb success = 0;
    Argb warning = 0;
    Argb error = 0;
    // None: the toolkit's default font.
    std::optional<std::string> fontFamily;

    bool operator==(const KilnColors &) const = default;
};

struct ThemeFamily
{
    std::string id;
    std::string name;
    KilnColors dark;
    KilnColors light;
    KilnColors highContrast;

    const KilnColors &colors(ThemeVariant variant) const;
};

// The thirteen families in display order.
const std::vector<ThemeFamily> &themeFamilies();

// Exact, case-sensitive match; nullptr when no family has that id.
const ThemeFamily *themeById(std::string_view id);

} // namespace scrubline
