/*
 * Checks the theme code from its table of colour sets up to the object that announces changes. An
 * id is looked up with themeById, a variant picks one KilnColors from the family found, and
 * buildKilnTheme spreads those colours over an AppTheme. ThemeState holds the id and variant as
 * plain values and resolves them on demand, so an unknown id turns into a real family when it is
 * read, not when it is stored. ThemeNotifier wraps such a state and signals its setters' changes.
 * Most expectations compare against the table itself, so colours outside the fixed sets can be
 * tuned without editing them here.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_families.h"
#include "core/theme/theme_provider.h"

namespace scrubline {
namespace {

// Families are compared by index, so moving an entry fails here just as renaming one does. A new
// family needs a row at its display position, and it also changes the set counts in the contrast
// tests, where 13 families times 3 variants give 39.
TEST(ThemeFamilies, ThirteenInDisplayOrder)
{
    const std::vector<std::pair<std::string, std::string>> expected{
        {"hacker-terminal", "Hacker Terminal"},
        {"kde-breeze", "KDE / Breeze"},
        {"macos-aqua", "macOS / Aqua"},
        {"windows-xp-luna", "Windows XP / Luna"},
        {"windows-11-fluent", "Windows 11 / Fluent"},
        {"high-contrast", "High Contrast"},
        {"skeuomorphic-journal", "Skeuomorphic Journal"},
        {"frutiger-aero", "Frutiger Aero"},
        {"utopian-scholastic", "Utopian Scholastic"},
        {"solarpunk", "Solarpunk"},
        {"cyberpunk", "Cyberpunk"},
        {"dracula", "Dracula"},
        {"nord", "Nord"},
    };
    const auto &families = themeFamilies();
    // Stops the test on a size mismatch, because the loop below indexes families by the length of
    // expected and could read past the end.
    ASSERT_EQ(families.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(families[i].id, expected[i].first);
        EXPECT_EQ(families[i].name, expected[i].second);
        for (auto v : {ThemeVariant::dark, ThemeVariant::light, ThemeVariant::highContrast}) {
            const KilnColors &c = families[i].colors(v);
            // Shifting right by 24 leaves the alpha byte alone: 0xFF0F2E1D becomes 0xFF, while a
            // colour typed without alpha, such as 0x000F2E1D, gives 0 and fails.
            for (Argb colour : {c.background, c.text, c.surface, c.mutedText, c.accent, c.border,
                                c.success, c.warning, c.error})
                EXPECT_EQ(colour >> 24, 0xFFu) << families[i].id << " is not opaque";
        }
    }
}

// The sets the product fixes must survive any tuning of the others.
TEST(ThemeFamilies, FixedSetsAreKeptExactly)
{
    // One fixed set per row, ten in all: three variants each of three families, plus the dark set
    // of macos-aqua. The role colour contrast test skips the same ten. The colours are filled in
    // by position, so reordering the members of KilnColors would silently give these values other
    // meanings.
    struct Row
    {
        const char *id;
        ThemeVariant variant;
        KilnColors colors;
    };
    const char *terminalFont =
        "'JetBrains Mono','IBM Plex Mono',ui-monospace,Menlo,Consolas,monospace";
    using V = ThemeVariant;
    // clang-format off
    const std::vector<Row> rows{
        {"solarpunk", V::dark, {0xFF0F2E1D, 0xFFE6F2E9, 0xFF143824, 0xFFA0D1B7, 0xFF37C97A, 0xFF25523A, 0xFF5FD38B, 0xFFFFC95E, 0xFFFF6B57, {}}},
        {"solarpunk", V::light, {0xFFF5FAF4, 0xFF1C261C, 0xFFFFFFFF, 0xFF305F49, 0xFF2AA857, 0xFFD4E8D7, 0xFF2E7D32, 0xFFE6B800, 0xFFC0392B, {}}},
        {"solarpunk", V::highContrast, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF00E676, 0xFFFFFFFF, 0xFF00FF88, 0xFFFFD400, 0xFFFF4D4D, {}}},
        {"hacker-terminal", V::dark, {0xFF0B0F0B, 0xFFC4FCBC, 0xFF0B0F0B, 0xFF8BCF80, 0xFF00FF66, 0xFF1F3521, 0xFF00FF66, 0xFFFFC107, 0xFFDC3545, terminalFont}},
        {"hacker-terminal", V::light, {0xFFE8FFEA, 0xFF0B0F0B, 0xFFFFFFFF, 0xFF335539, 0xFF00AA44, 0xFFBDE5C2, 0xFF00AA44, 0xFFFFC107, 0xFFDC3545, terminalFont}},
        {"hacker-terminal", V::highContrast, {0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFFFFFF00, 0xFFFF0000, terminalFont}},
        {"kde-breeze", V::dark, {0xFF1B232B, 0xFFE6EDEF, 0xFF222B34, 0xFF94A3B8, 0xFF3DAEE9, 0xFF334150, 0xFF2EBD85, 0xFFE5A000, 0xFFD32F2F, {}}},
        {"kde-breeze", V::light, {0xFFF5F7FA, 0xFF1F2328, 0xFFFFFFFF, 0xFF475569, 0xFF3DAEE9, 0xFFD0D7DE, 0xFF2EBD85, 0xFFE5A000, 0xFFD32F2F, {}}},
        {"kde-breeze", V::highContrast, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF39B5FF, 0xFFFFFFFF, 0xFF00FF99, 0xFFFFD400, 0xFFFF3B30, {}}},
        {"macos-aqua", V::dark, {0xFF1C1C1E, 0xFFF2F2F7, 0xFF2C2C2E, 0xFFA1A1AA, 0xFF0A84FF, 0xFF3A3A3C, 0xFF30D158, 0xFFFFD60A, 0xFFFF453A, {}}},
    };
    // clang-format on
    for (const auto &row : rows) {
        // Rows are found by id, so the display order does not matter here. A missing family ends
        // the test at the assertion, before the pointer is dereferenced.
        const ThemeFamily *family = themeById(row.id);
        ASSERT_NE(family, nullptr) << row.id;
        // Compares the whole set at once, font included, so a changed font in a fixed family fails
        // as a changed colour does.
        EXPECT_EQ(family->colors(row.variant), row.colors)
            << row.id << "/" << themeVariantName(row.variant);
    }
}

// The misses cover a different case, a trailing space, an empty id and "windows-xp", which is only
// a prefix of the real id "windows-xp-luna".
TEST(ThemeFamilies, ThemeByIdIsExact)
{
    ASSERT_NE(themeById("nord"), nullptr);
    EXPECT_EQ(themeById("nord")->name, "Nord");
    // Compares addresses, not contents: the lookup has to return a pointer into the shared table,
    // and a copy with equal values would fail.
    EXPECT_EQ(themeById("hacker-terminal"), &themeFamilies().front());
    for (const char *miss : {"Solarpunk", "nord ", "", "windows-xp", "unknown"})
        EXPECT_EQ(themeById(miss), nullptr) << '"' << miss << '"';
}

TEST(ThemeVariantNames, RoundTripAndRejectUnknown)
{
    for (auto v : {ThemeVariant::dark, ThemeVariant::light, ThemeVariant::highContrast})
        EXPECT_EQ(themeVariantFromName(themeVariantName(v)), v);
    EXPECT_EQ(themeVariantName(ThemeVariant::highContrast), "highContrast");
    // Names are case sensitive: only the first letter differs from the accepted "highContrast".
    EXPECT_EQ(themeVariantFromName("HighContrast"), std::nullopt);
    EXPECT_EQ(themeVariantFromName(""), std::nullopt);
}

TEST(ThemeState, StartsAsSolarpunkDarkAndFallsBackToIt)
{
    const ThemeState initial;
    EXPECT_EQ(initial.familyId, "solarpunk");
    EXPECT_EQ(initial.variant, ThemeVariant::dark);
    EXPECT_FALSE(initial.dyslexiaFont);
    EXPECT_EQ(initial.uiScale, 1.0);

    // The arguments of copyWith run font flag, family id, scale, variant, which is not the member
    // order of ThemeState. The leading nullopt leaves the font flag as it was.
    const ThemeState unknown = initial.copyWith(std::nullopt, std::string("no-such-family"));
    EXPECT_EQ(unknown.familyId, "no-such-family"); // kept as given, drawn as solarpunk
    EXPECT_EQ(unknown.family().id, "solarpunk");
    EXPECT_EQ(unknown.themeData().kiln,
              KilnThemeExtension::fromColors(themeById("solarpunk")->dark));
    // The capital S makes this id a miss as well, so solarpunk comes from the fallback and not
    // from a match.
    EXPECT_EQ(initial.copyWith(std::nullopt, std::string("Solarpunk")).family().id, "solarpunk");
}

TEST(ThemeState, CopyWithReplacesOnlyGivenFields)
{
    // Each field gets a value other than its default (solarpunk, dark, false, 1.0), so a field
    // that is lost in a later copy shows up as a difference.
    const ThemeState base =
        ThemeState{}.copyWith(true, std::string("nord"), 1.25, ThemeVariant::light);
    EXPECT_EQ(base, (ThemeState{"nord", ThemeVariant::light, true, 1.25}));

    EXPECT_EQ(base.copyWith(), base);
    // A given false must replace the true in base. Testing the flag's value instead of whether it
    // was passed would keep true here.
    EXPECT_EQ(base.copyWith(false), (ThemeState{"nord", ThemeVariant::light, false, 1.25}));
    EXPECT_EQ(base.copyWith(std::nullopt, std::nullopt, 0.5),
              (ThemeState{"nord", ThemeVariant::light, true, 0.5}));
    EXPECT_EQ(base.copyWith(std::nullopt, std::nullopt, std::nullopt, ThemeVariant::highContrast),
              (ThemeState{"nord", ThemeVariant::highContrast, true, 1.25}));
}

TEST(KilnThemeExtension, LerpEndsAndMiddle)
{
    const auto a = KilnThemeExtension::fromColors(themeById("solarpunk")->dark);
    const auto b = KilnThemeExtension::fromColors(themeById("nord")->light);
    // With no other theme to blend towards, the result is the starting one, whatever the position.
    EXPECT_EQ(a.lerp(nullptr, 0.5), a);
    EXPECT_EQ(a.lerp(&b, 0.0), a);
    EXPECT_EQ(a.lerp(&b, 1.0), b);

    // Every channel, alpha included, moves linearly.
    EXPECT_EQ(lerpArgb(0x00000000, 0xFF804020, 0.5), 0x80402010u);
    // Alpha goes a quarter of the way from 255 to 0, which is 191.25 and becomes 191, or 0xBF;
    // equal channels stay put. In the line above, half of 255 is 127.5 and must round up to 0x80,
    // so truncating would fail.
    EXPECT_EQ(lerpArgb(0xFF102030, 0x00102030, 0.25), 0xBF102030u);
    EXPECT_EQ(lerpArgb(0xFF000000, 0xFFFFFFFF, 2.0), 0xFFFFFFFFu); // clamped, no wrap-around

    const auto mid = a.lerp(&b, 0.5);
    EXPECT_EQ(mid.background, lerpArgb(a.background, b.background, 0.5));
    EXPECT_EQ(mid.error, lerpArgb(a.error, b.error, 0.5));
    // Guards against a blend that just returns one of its ends; it relies on the two chosen sets
    // having different accents.
    EXPECT_NE(mid.accent, a.accent);
    EXPECT_NE(mid.accent, b.accent);
}

TEST(BuildKilnTheme, MapsTheColourSetOntoEverySetting)
{
    const ThemeFamily &family = *themeById("dracula");
    // Expected colours are read from the same set that is passed in, so this checks where each
    // colour goes, not what it is. The white on-colours are literals and depend on how dark this
    // set's accent and error are.
    const KilnColors &c = family.light;
    const AppTheme t = buildKilnTheme(family, ThemeVariant::light, false);

    EXPECT_EQ(t.brightness, Brightness::light);
    EXPECT_EQ(t.fontFamily, std::nullopt);
    EXPECT_EQ(t.colorScheme.primary, c.accent);
    EXPECT_EQ(t.colorScheme.onPrimary, 0xFFFFFFFFu);
    EXPECT_EQ(t.colorScheme.secondary, c.mutedText);
    EXPECT_EQ(t.colorScheme.onSecondary, c.text);
    EXPECT_EQ(t.colorScheme.error, c.error);
    EXPECT_EQ(t.colorScheme.onError, 0xFFFFFFFFu);
    EXPECT_EQ(t.colorScheme.surface, c.surface);
    EXPECT_EQ(t.colorScheme.onSurface, c.text);
    EXPECT_EQ(t.pageBackground, c.background);
    EXPECT_EQ(t.cardColor, c.surface);
    EXPECT_EQ(t.dividerColor, c.border);
    EXPECT_EQ(t.appBar.background, c.background);
    EXPECT_EQ(t.appBar.foreground, c.text);
    EXPECT_EQ(t.appBar.elevation, 0);
    EXPECT_EQ(t.card.radius, 8);
    EXPECT_EQ(t.card.borderWidth, 1);
    EXPECT_EQ(t.card.borderColor, c.border);
    EXPECT_EQ(t.filledButton.background, c.accent);
    EXPECT_EQ(t.filledButton.foreground, 0xFFFFFFFFu);
    EXPECT_EQ(t.filledButton.radius, 6);
    EXPECT_EQ(t.outlinedButton.foreground, c.accent);
    EXPECT_EQ(t.outlinedButton.borderColor, c.border);
    EXPECT_EQ(t.textButton.foreground, c.accent);
    EXPECT_EQ(t.input.fillColor, c.surface);
    EXPECT_EQ(t.input.labelColor, c.mutedText);
    EXPECT_EQ(t.input.borderColor, c.border);
    EXPECT_EQ(t.input.focusedBorderColor, c.accent);
    EXPECT_EQ(t.input.focusedBorderWidth, 2);
    EXPECT_EQ(t.tabBar.selectedLabel, c.accent);
    EXPECT_EQ(t.tabBar.unselectedLabel, c.mutedText);
    EXPECT_EQ(t.dialog.radius, 12);
    EXPECT_EQ(t.dialog.background, c.surface);
    EXPECT_EQ(t.tooltip.radius, 4);
    EXPECT_EQ(t.tooltip.fontSize, 12);
    EXPECT_EQ(t.tooltip.textColor, c.text);
    // The mask drops the opaque alpha before the new one is put in; without it, OR-ing into 0xFF
    // would leave the thumb opaque. 0x66 is 102, and 102 / 255 is 0.4; 0x33 is 51, which gives
    // 0.2.
    EXPECT_EQ(t.scrollbar.thumb, (c.mutedText & 0xFFFFFF) | 0x66000000u); // 40 %
    EXPECT_EQ(t.scrollbar.track, (c.border & 0xFFFFFF) | 0x33000000u);    // 20 %
    EXPECT_EQ(t.text.titleLarge.weight, 700);
    EXPECT_EQ(t.text.titleMedium.weight, 600);
    EXPECT_EQ(t.text.bodyMedium.color, c.text);
    EXPECT_EQ(t.text.bodySmall.color, c.mutedText);
    EXPECT_EQ(t.text.labelLarge.color, c.text);
    EXPECT_EQ(t.text.labelSmall.color, c.mutedText);
    EXPECT_EQ(t.kiln, KilnThemeExtension::fromColors(c));
}

// Runs over the whole table, so a family whose dark or high-contrast accent is deep enough to need
// a white label fails here.
TEST(BuildKilnTheme, HighContrastIsDarkWithBlackOnAccent)
{
    for (const auto &family : themeFamilies()) {
        SCOPED_TRACE(family.id);
        for (auto v : {ThemeVariant::dark, ThemeVariant::highContrast}) {
            const AppTheme t = buildKilnTheme(family, v, false);
            EXPECT_EQ(t.brightness, Brightness::dark);
            EXPECT_EQ(t.filledButton.foreground, 0xFF000000u);
            EXPECT_EQ(t.colorScheme.onPrimary, 0xFF000000u);
        }
        // Brightness is dark for both variants, so it cannot tell them apart; this shows that the
        // high-contrast colours were used and not the dark ones.
        EXPECT_EQ(buildKilnTheme(family, ThemeVariant::highContrast, false).kiln,
                  KilnThemeExtension::fromColors(family.highContrast));
    }
}

TEST(BuildKilnTheme, DyslexiaFontOverridesTheFamilyFont)
{
    const ThemeFamily &terminal = *themeById("hacker-terminal");
    EXPECT_EQ(buildKilnTheme(terminal, ThemeVariant::dark, false).fontFamily,
              terminal.dark.fontFamily);
    for (auto v : {ThemeVariant::dark, ThemeVariant::light, ThemeVariant::highContrast})
        EXPECT_EQ(buildKilnTheme(terminal, v, true).fontFamily, "Atkinson Hyperlegible");
    // This family's dark set names no font of its own, so the flag has to supply one as well as
    // replace one.
    EXPECT_EQ(buildKilnTheme(*themeById("solarpunk"), ThemeVariant::dark, true).fontFamily,
              "Atkinson Hyperlegible");
}

TEST(ThemeNotifier, SettersReplaceTheStateAndNotify)
{
    ThemeNotifier notifier;
    // The spy has to be connected before the first setter, since it counts only signals sent after
    // that. It records them directly during the call, so no event loop is needed.
    QSignalSpy spy(&notifier, &ThemeNotifier::changed);
    EXPECT_EQ(notifier.state(), ThemeState{});

    notifier.setFamily("cyberpunk");
    notifier.setVariant(ThemeVariant::highContrast);
    notifier.setUiScale(1.5);
    notifier.setDyslexiaFont(true);
    // Four setters, each with a value that differs from the initial state, give one signal apiece.
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(notifier.state(), (ThemeState{"cyberpunk", ThemeVariant::highContrast, true, 1.5}));
    EXPECT_EQ(notifier.state().themeData().kiln,
              KilnThemeExtension::fromColors(themeById("cyberpunk")->highContrast));

    // An unknown id is stored and announced like any other. Only the family lookup falls back, and
    // the variant chosen earlier stays.
    notifier.setFamily("nope");
    EXPECT_EQ(spy.count(), 5);
    EXPECT_EQ(notifier.state().familyId, "nope");
    EXPECT_EQ(notifier.state().family().id, "solarpunk");
    EXPECT_EQ(notifier.state().variant, ThemeVariant::highContrast);
}

} // namespace
} // namespace scrubline
