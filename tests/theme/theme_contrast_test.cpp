// WCAG 2 contrast over the whole families table.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>

#include "core/theme/theme_families.h"

namespace scrubline {
namespace {

double linearChannel(Argb c, int shift)
{
    const double s = ((c >> shift) & 0xFF) / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double relativeLuminance(Argb c)
{
    return 0.2126 * linearChannel(c, 16) + 0.7152 * linearChannel(c, 8) +
           0.0722 * linearChannel(c, 0);
}

double contrastRatio(Argb a, Argb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(Argb c)
{
    std::ostringstream out;
    out << "#" << std::hex << std::uppercase << (c & 0xFFFFFF);
    return out.str();
}

TEST(ContrastRatio, MatchesKnownWcagValues)
{
    EXPECT_NEAR(contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(0xFF123456, 0xFF123456), 1.0, 1e-9);
    // #777777 on white is the classic just-below-AA grey.
    EXPECT_NEAR(contrastRatio(0xFF777777, 0xFFFFFFFF), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(0xFFFFFFFF, 0xFF777777), contrastRatio(0xFF777777, 0xFFFFFFFF),
                1e-12);
}

// These sets are fixed by the product and are drawn as given, whatever their contrast.
bool isGivenSet(const std::string &id, ThemeVariant variant)
{
    static const std::set<std::string> givenFamilies{"solarpunk", "hacker-terminal", "kde-breeze"};
    if (variant == ThemeVariant::highContrast)
        return false;
    return givenFamilies.count(id) > 0 || (id == "macos-aqua" && variant == ThemeVariant::dark);
}

struct Role
{
    const char *name;
    Argb KilnColors::*field;
};

TEST(ThemeContrast, EveryDesignedAndHighContrastSetIsReadable)
{
    const Role bg{"background", &KilnColors::background};
    const Role surface{"surface", &KilnColors::surface};
    struct Rule
    {
        Role fg;
        std::vector<Role> grounds;
        double min;
    };
    const std::vector<Rule> normal{
        {{"text", &KilnColors::text}, {bg, surface}, 7.0},
        {{"mutedText", &KilnColors::mutedText}, {bg, surface}, 4.5},
        {{"accent", &KilnColors::accent}, {surface}, 3.0},
    };
    const std::vector<Rule> highContrast{
        {{"text", &KilnColors::text}, {bg, surface}, 7.0},
        {{"mutedText", &KilnColors::mutedText}, {bg, surface}, 7.0},
        {{"accent", &KilnColors::accent}, {bg, surface}, 4.5},
        {{"success", &KilnColors::success}, {bg, surface}, 4.5},
        {{"warning", &KilnColors::warning}, {bg, surface}, 4.5},
        {{"error", &KilnColors::error}, {bg, surface}, 4.5},
    };

    int checkedSets = 0;
    for (const auto &family : themeFamilies()) {
        for (auto variant : {ThemeVariant::dark, ThemeVariant::light, ThemeVariant::highContrast}) {
            if (isGivenSet(family.id, variant))
                continue;
            ++checkedSets;
            const KilnColors &c = family.colors(variant);
            const auto &rules = variant == ThemeVariant::highContrast ? highContrast : normal;
            for (const auto &rule : rules) {
                for (const auto &ground : rule.grounds) {
                    const double ratio = contrastRatio(c.*(rule.fg.field), c.*(ground.field));
                    if (ratio < rule.min) {
                        ADD_FAILURE() << std::fixed << std::setprecision(2) << family.id << "/"
                                      << themeVariantName(variant) << ": " << rule.fg.name << " "
                                      << hex(c.*(rule.fg.field)) << " on " << ground.name << " "
                                      << hex(c.*(ground.field)) << " is " << ratio << ":1, needs "
                                      << rule.min << ":1";
                    }
                }
            }
        }
    }
    // 39 sets less the seven fixed ones: the exemption must not hide anything else.
    EXPECT_EQ(checkedSets, 39 - 7);
}

TEST(ThemeContrast, HighContrastSetsDrawOnBlack)
{
    for (const auto &family : themeFamilies()) {
        SCOPED_TRACE(family.id);
        EXPECT_EQ(family.highContrast.background, 0xFF000000u);
        EXPECT_EQ(family.highContrast.surface, 0xFF000000u);
    }
}

} // namespace
} // namespace scrubline
