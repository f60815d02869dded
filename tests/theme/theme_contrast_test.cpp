// WCAG 2 contrast over the whole families table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "core/theme/app_theme.h"
#include "core/theme/theme_families.h"

namespace scrubline {
namespace {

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

bool isGivenFamily(const std::string &id)
{
    static const std::set<std::string> givenFamilies{"solarpunk", "hacker-terminal", "kde-breeze"};
    return givenFamilies.count(id) > 0;
}

// These sets are fixed by the product and are drawn as given, whatever their contrast. Their
// high-contrast sets are given too, but they meet the high-contrast rules as they stand.
bool isGivenSet(const std::string &id, ThemeVariant variant)
{
    if (variant == ThemeVariant::highContrast)
        return false;
    return isGivenFamily(id) || (id == "macos-aqua" && variant == ThemeVariant::dark);
}

constexpr ThemeVariant kVariants[] = {ThemeVariant::dark, ThemeVariant::light,
                                      ThemeVariant::highContrast};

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
        for (auto variant : kVariants) {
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

// Status badges and chips draw a role colour as small text on a 15 % tint of itself; the same
// colours are plain text elsewhere (error messages, accent links, muted captions). Badges sit on
// cards and in the app bar, so both grounds count.
TEST(ThemeContrast, RoleColoursReadAsTextOnTheirTintInTheSetsWeDesign)
{
    const Role textRoles[] = {{"success", &KilnColors::success}, {"warning", &KilnColors::warning},
                              {"error", &KilnColors::error},     {"accent", &KilnColors::accent},
                              {"mutedText", &KilnColors::mutedText}, {"text", &KilnColors::text}};
    const Role grounds[] = {{"surface", &KilnColors::surface},
                            {"background", &KilnColors::background}};
    int checkedSets = 0;
    for (const auto &family : themeFamilies()) {
        for (auto variant : kVariants) {
            // The three given families keep their colours exactly, in every variant.
            if (isGivenFamily(family.id) ||
                (family.id == "macos-aqua" && variant == ThemeVariant::dark))
                continue;
            ++checkedSets;
            const KilnColors &c = family.colors(variant);
            for (const Role &role : textRoles) {
                const Argb fg = c.*(role.field);
                for (const Role &ground : grounds) {
                    const Argb plain = c.*(ground.field);
                    const Argb tint = lerpArgb(plain, fg, 0.15);
                    for (auto [what, bg] : {std::pair{"", plain}, std::pair{"15 % tint over ", tint}}) {
                        const double ratio = contrastRatio(fg, bg);
                        EXPECT_GE(ratio, 4.5)
                            << std::fixed << std::setprecision(2) << family.id << "/"
                            << themeVariantName(variant) << ": " << role.name << " " << hex(fg)
                            << " on " << what << ground.name << " " << hex(bg) << " is " << ratio
                            << ":1";
                    }
                }
            }
        }
    }
    EXPECT_EQ(checkedSets, 39 - 10);
}

// Filled buttons and the floating button draw their label in the theme's on-colour.
TEST(ThemeContrast, FilledControlsReadInEveryFamilyAndVariant)
{
    for (const auto &family : themeFamilies()) {
        for (auto variant : kVariants) {
            SCOPED_TRACE(family.id + "/" + std::string(themeVariantName(variant)));
            const KilnColors &c = family.colors(variant);
            const AppTheme t = buildKilnTheme(family, variant, false);
            EXPECT_EQ(t.filledButton.background, c.accent);
            EXPECT_EQ(t.filledButton.foreground, t.colorScheme.onPrimary);
            EXPECT_GE(contrastRatio(t.colorScheme.onPrimary, c.accent), 4.5);
            EXPECT_GE(contrastRatio(t.colorScheme.onError, c.error), 4.5);
        }
    }
}

// Black or white always reaches 4.5:1, also for fills no family has yet (blends mid-change).
TEST(ContentColorFor, ReadableOnEveryFill)
{
    double worst = 21;
    for (Argb r = 0; r < 256; r += 5) {
        for (Argb g = 0; g < 256; g += 5) {
            for (Argb b = 0; b < 256; b += 5) {
                const Argb fill = 0xFF000000u | r << 16 | g << 8 | b;
                const Argb on = contentColorFor(fill);
                ASSERT_TRUE(on == 0xFF000000u || on == 0xFFFFFFFFu);
                worst = std::min(worst, contrastRatio(on, fill));
            }
        }
    }
    EXPECT_GE(worst, 4.5);
    EXPECT_EQ(contentColorFor(0xFFFFFF00), 0xFF000000u);
    EXPECT_EQ(contentColorFor(0xFF000080), 0xFFFFFFFFu);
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
