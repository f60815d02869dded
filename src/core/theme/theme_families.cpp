/*
 * Holds the built-in colour sets and finds them by family id and variant. The list is assembled on
 * the first call to themeFamilies() and stays constant from then on. themeById() scans that same
 * list, and ThemeFamily::colors() then picks one of the three sets inside the family it is called
 * on. Both hand out pointers or references into stored data, so callers get no copy to change or
 * free. Variant names convert in both directions from one switch, since the reverse lookup
 * compares against the forward one.
 */
#include "core/theme/theme_families.h"

namespace scrubline {

namespace {

// Arguments are positional and follow the member order of KilnColors. The nine colours share one
// type, so two swapped values still compile and only show up as wrong colours on screen. The top
// byte is alpha: 0xFF0B0F0B is opaque, while 0x000B0F0B would be fully transparent. Leaving out
// the font stores none.
KilnColors set(Argb background, Argb text, Argb surface, Argb mutedText, Argb accent, Argb border,
               Argb success, Argb warning, Argb error,
               std::optional<std::string> fontFamily = std::nullopt)
{
    return KilnColors{background, text,    surface, mutedText, accent,
                      border,     success, warning, error,     std::move(fontFamily)};
}

// A CSS-style list in order of preference: names with spaces are quoted, and the generic monospace
// comes last as the final fallback.
const char *const kTerminalFont =
    "'JetBrains Mono','IBM Plex Mono',ui-monospace,Menlo,Consolas,monospace";

// Each entry gives id, name and then the dark, light and high-contrast sets, in the member order
// of ThemeFamily; swapped sets would compile unnoticed. The order of the entries is the display
// order. In every high-contrast set background and surface are black, and text, mutedText and
// border share one colour, so muted text there cannot be told from normal text by colour alone.
std::vector<ThemeFamily> buildFamilies()
{
    std::vector<ThemeFamily> f;
    // One slot for each family added below. The number only saves reallocations; a longer list
    // would still grow correctly.
    f.reserve(13);

    // The one family with its own font, passed in all three variants. Accent and success are the
    // same green within each variant, and in the dark set surface equals background, so there the
    // border colour is what marks off a panel.
    f.push_back({"hacker-terminal", "Hacker Terminal",
                 set(0xFF0B0F0B, 0xFFC4FCBC, 0xFF0B0F0B, 0xFF8BCF80, 0xFF00FF66, 0xFF1F3521,
                     0xFF00FF66, 0xFFFFC107, 0xFFDC3545, kTerminalFont),
                 set(0xFFE8FFEA, 0xFF0B0F0B, 0xFFFFFFFF, 0xFF335539, 0xFF00AA44, 0xFFBDE5C2,
                     0xFF00AA44, 0xFFFFC107, 0xFFDC3545, kTerminalFont),
                 set(0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00,
                     0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, kTerminalFont)});

    // Dark and light share accent, success, warning and error here; only the ground, text and
    // border colours change between them.
    f.push_back({"kde-breeze", "KDE / Breeze",
                 set(0xFF1B232B, 0xFFE6EDEF, 0xFF222B34, 0xFF94A3B8, 0xFF3DAEE9, 0xFF334150,
                     0xFF2EBD85, 0xFFE5A000, 0xFFD32F2F),
                 set(0xFFF5F7FA, 0xFF1F2328, 0xFFFFFFFF, 0xFF475569, 0xFF3DAEE9, 0xFFD0D7DE,
                     0xFF2EBD85, 0xFFE5A000, 0xFFD32F2F),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF39B5FF, 0xFFFFFFFF,
                     0xFF00FF99, 0xFFFFD400, 0xFFFF3B30)});

    // System grey materials with the system blue; the high-contrast set uses the
    // "increase contrast" tints.
    f.push_back({"macos-aqua", "macOS / Aqua",
                 set(0xFF1C1C1E, 0xFFF2F2F7, 0xFF2C2C2E, 0xFFA1A1AA, 0xFF0A84FF, 0xFF3A3A3C,
                     0xFF30D158, 0xFFFFD60A, 0xFFFF453A),
                 set(0xFFF2F2F7, 0xFF1C1C1E, 0xFFFFFFFF, 0xFF5E5E63, 0xFF005BBF, 0xFFD1D1D6,
                     0xFF0B6F24, 0xFF9C4600, 0xFFBA0012),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF409CFF, 0xFFFFFFFF,
                     0xFF30DB5B, 0xFFFFD426, 0xFFFF6961)});

    // Luna: beige dialog face, royal-blue title bars, the green start button.
    f.push_back({"windows-xp-luna", "Windows XP / Luna",
                 set(0xFF0A1F4D, 0xFFF0F4FF, 0xFF123275, 0xFFB8C8E8, 0xFF75BFFF, 0xFF2C5AB8,
                     0xFF6CD05A, 0xFFFFC83D, 0xFFFF9682),
                 set(0xFFECE9D8, 0xFF000000, 0xFFFFFFFF, 0xFF404A5E, 0xFF004DD1, 0xFF7F9DB9,
                     0xFF106902, 0xFF804F00, 0xFFAE1602),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF3D9BFF, 0xFFFFFFFF,
                     0xFF4CE04C, 0xFFFFD400, 0xFFFF5040)});

    // Fluent: mica greys with the default Windows accent.
    f.push_back({"windows-11-fluent", "Windows 11 / Fluent",
                 set(0xFF202020, 0xFFFFFFFF, 0xFF2D2D2D, 0xFFC5C5C5, 0xFF60CDFF, 0xFF3D3D3D,
                     0xFF6CCB5F, 0xFFFCE100, 0xFFFF99A4),
                 set(0xFFF3F3F3, 0xFF1A1A1A, 0xFFFFFFFF, 0xFF5D5D5D, 0xFF005FB8, 0xFFE5E5E5,
                     0xFF007000, 0xFF8C5300, 0xFFB72112),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF75E9FC, 0xFFFFFFFF,
                     0xFF3FF23F, 0xFFFFFF00, 0xFFFF6B6B)});

    // Maximum legibility in every variant, not only the high-contrast one.
    f.push_back({"high-contrast", "High Contrast",
                 set(0xFF000000, 0xFFFFFFFF, 0xFF121212, 0xFFE0E0E0, 0xFFFFFF00, 0xFFBDBDBD,
                     0xFF00FF7F, 0xFFFFB300, 0xFFFF5252),
                 set(0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF2B2B2B, 0xFF0000CC, 0xFF000000,
                     0xFF006400, 0xFF8A4B00, 0xFFB00000),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF,
                     0xFF00FF00, 0xFFFFA500, 0xFFFF4040)});

    // Paper and ink by day, tooled leather and brass by night.
    f.push_back({"skeuomorphic-journal", "Skeuomorphic Journal",
                 set(0xFF2A1D14, 0xFFF3E6CE, 0xFF3A281B, 0xFFCDB797, 0xFFD9A05B, 0xFF5A4030,
                     0xFF8DBF6A, 0xFFE8B84A, 0xFFFD8872),
                 set(0xFFF4ECD8, 0xFF3B2A1A, 0xFFFBF6E9, 0xFF6B5544, 0xFF825224, 0xFFD8C8A8,
                     0xFF3E672A, 0xFF7A5700, 0xFFA0302A),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFB347, 0xFFFFFFFF,
                     0xFF7CFC00, 0xFFFFD700, 0xFFFF5C5C)});

    // Glossy sky blues, aqua and grass greens.
    f.push_back({"frutiger-aero", "Frutiger Aero",
                 set(0xFF062338, 0xFFE8F7FF, 0xFF0B3350, 0xFF9ED3EE, 0xFF39C6F4, 0xFF1C5577,
                     0xFF7ED957, 0xFFFFD24D, 0xFFFE897E),
                 set(0xFFE6F4FC, 0xFF0B2A3F, 0xFFFFFFFF, 0xFF2F5A73, 0xFF02649A, 0xFFB7DDF0,
                     0xFF016F11, 0xFF815801, 0xFFB12925),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF33CCFF, 0xFFFFFFFF,
                     0xFF66FF66, 0xFFFFE033, 0xFFFF5A5A)});

    // Ivory pages and navy ink; a midnight reading room with gilt accents.
    f.push_back({"utopian-scholastic", "Utopian Scholastic",
                 set(0xFF141B2B, 0xFFF2EEE3, 0xFF1C2438, 0xFFB3B9C9, 0xFFE0B95B, 0xFF2E3850,
                     0xFF7FC08A, 0xFFE8A94A, 0xFFEF7B7B),
                 set(0xFFF7F4EC, 0xFF1B2233, 0xFFFFFFFF, 0xFF4A5368, 0xFF24508F, 0xFFD9D2C0,
                     0xFF2F6B3A, 0xFF855802, 0xFF9E2A2B),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFC94D, 0xFFFFFFFF,
                     0xFF5CFF8A, 0xFFFFA940, 0xFFFF5F5F)});

    // This id is the default of ThemeState and the fallback of ThemeState::family(), which
    // dereferences the lookup result directly. The entry must therefore stay in the list under
    // exactly this id.
    f.push_back({"solarpunk", "Solarpunk",
                 set(0xFF0F2E1D, 0xFFE6F2E9, 0xFF143824, 0xFFA0D1B7, 0xFF37C97A, 0xFF25523A,
                     0xFF5FD38B, 0xFFFFC95E, 0xFFFF6B57),
                 set(0xFFF5FAF4, 0xFF1C261C, 0xFFFFFFFF, 0xFF305F49, 0xFF2AA857, 0xFFD4E8D7,
                     0xFF2E7D32, 0xFFE6B800, 0xFFC0392B),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF00E676, 0xFFFFFFFF,
                     0xFF00FF88, 0xFFFFD400, 0xFFFF4D4D)});

    // Neon cyan and magenta over violet night; the light set on sodium yellow.
    f.push_back({"cyberpunk", "Cyberpunk",
                 set(0xFF0D0221, 0xFFF5F0FF, 0xFF1A0B3B, 0xFFC0A8E0, 0xFF00F0FF, 0xFF3A1F6B,
                     0xFF05FFA1, 0xFFFCEE0A, 0xFFFF3D7A),
                 set(0xFFFDF8C8, 0xFF120624, 0xFFFFFFFF, 0xFF4B3A66, 0xFFBB0252, 0xFFD8CCE8,
                     0xFF00704B, 0xFF8F5500, 0xFFBF0017),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF00F0FF, 0xFFFFFFFF,
                     0xFF00FFA3, 0xFFFCEE0A, 0xFFFF3B6B)});

    // Dracula by night, its light sibling Alucard by day.
    f.push_back({"dracula", "Dracula",
                 set(0xFF282A36, 0xFFF8F8F2, 0xFF343746, 0xFFBFC3D9, 0xFFCFADFF, 0xFF44475A,
                     0xFF50FA7B, 0xFFFFB86C, 0xFFFEA2A2),
                 set(0xFFFFFBEB, 0xFF1F1F1F, 0xFFFFFFFF, 0xFF6C664B, 0xFF644AC9, 0xFFCFCFDE,
                     0xFF14710A, 0xFFA24C13, 0xFFBB2D1D),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFBD93F9, 0xFFFFFFFF,
                     0xFF50FA7B, 0xFFF1FA8C, 0xFFFF5555)});

    // Polar Night, Snow Storm, Frost and Aurora.
    f.push_back({"nord", "Nord",
                 set(0xFF2E3440, 0xFFECEFF4, 0xFF3B4252, 0xFFD8DEE9, 0xFF9AD6E7, 0xFF4C566A,
                     0xFFBBD5A4, 0xFFEBCB8B, 0xFFFFBAC1),
                 set(0xFFECEFF4, 0xFF2E3440, 0xFFFFFFFF, 0xFF4C566A, 0xFF3E6089, 0xFFD8DEE9,
                     0xFF3E6929, 0xFF835401, 0xFF984149),
                 set(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF88C0D0, 0xFFFFFFFF,
                     0xFFA3BE8C, 0xFFEBCB8B, 0xFFBF616A)});

    return f;
}

} // namespace

// The views point at string literals, so they stay valid for the whole run.
std::string_view themeVariantName(ThemeVariant variant)
{
    // Without a default label, compilers that check switches over enums can report an enumerator
    // that was added but not handled.
    switch (variant) {
    case ThemeVariant::dark:
        return "dark";
    case ThemeVariant::light:
        return "light";
    case ThemeVariant::highContrast:
        return "highContrast";
    }
    // Reached only by a value outside the three enumerators; it counts as dark, as in
    // ThemeFamily::colors().
    return "dark";
}

// Compares with the output of themeVariantName(), so each spelling exists in one place. The match
// is exact: "highContrast" is found, "highcontrast" gives none.
std::optional<ThemeVariant> themeVariantFromName(std::string_view name)
{
    // This list is written out by hand. A new variant missing here would have a name that cannot
    // be read back.
    for (auto v : {ThemeVariant::dark, ThemeVariant::light, ThemeVariant::highContrast}) {
        if (themeVariantName(v) == name)
            return v;
    }
    return std::nullopt;
}

// The reference points into this family, so it is valid only as long as the family object is.
const KilnColors &ThemeFamily::colors(ThemeVariant variant) const
{
    switch (variant) {
    case ThemeVariant::light:
        return light;
    case ThemeVariant::highContrast:
        return highContrast;
    // Leaves the switch to share the final return with values outside the enumerators.
    case ThemeVariant::dark:
        break;
    }
    return dark;
}

const std::vector<ThemeFamily> &themeFamilies()
{
    // Built once, on the first call; the language makes this initialisation thread-safe. As the
    // vector is const and never grows afterwards, pointers and references to its elements stay
    // valid until the program shuts down.
    static const std::vector<ThemeFamily> families = buildFamilies();
    return families;
}

const ThemeFamily *themeById(std::string_view id)
{
    // Iterating by reference matters: with a copy, the returned address would point at a loop
    // variable that is already gone.
    for (const auto &family : themeFamilies()) {
        if (family.id == id)
            return &family;
    }
    // Callers have to test for this before dereferencing, unless they look up an id known to be in
    // the list.
    return nullptr;
}

} // namespace scrubline
