/*
 * Turns one palette of a theme family into a complete AppTheme, with the colour arithmetic this
 * takes. Colours are 32-bit values with alpha in the top byte, then red, green and blue.
 * buildKilnTheme picks the palette by variant, chooses black or white content through
 * contentColorFor, which compares contrast ratios built on relative luminance, and stores the
 * palette's colours in t.kiln. KilnThemeExtension::lerp blends two such sets colour by colour. The
 * functions share no state.
 */
#include "core/theme/app_theme.h"

#include <algorithm>
#include <cmath>

namespace scrubline {

namespace {

constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;

int channel(Argb c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

} // namespace

// Blends each channel on its own, alpha included. Halfway from 0 to 255 is 127.5, which lround
// takes to 128.
Argb lerpArgb(Argb a, Argb b, double t)
{
    Argb out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const double from = channel(a, shift);
        const double to = channel(b, shift);
        const long v = std::lround(from + (to - from) * t);
        // A t outside 0 to 1 overshoots the end colours; the clamp keeps a channel from spilling
        // into its neighbours.
        out |= static_cast<Argb>(std::clamp(v, 0L, 255L)) << shift;
    }
    return out;
}

// Replaces the colour's alpha instead of scaling it, so an already translucent colour does not
// become fainter still.
Argb withOpacity(Argb color, double opacity)
{
    const long alpha = std::lround(255.0 * std::clamp(opacity, 0.0, 1.0));
    return (color & 0x00FFFFFF) | (static_cast<Argb>(alpha) << 24);
}

double relativeLuminance(Argb color)
{
    const auto linear = [color](int shift) {
        const double s = channel(color, shift) / 255.0;
        // Undoes the sRGB encoding, which is linear near black and a power curve above that.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // Alpha plays no part. The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}

double contrastRatio(Argb a, Argb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The order of the arguments does not matter. The 0.05 keeps the divisor above zero and bounds
    // the result: equal colours give 1, black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Argb contentColorFor(Argb background)
{
    // A tie goes to black. Mid grey 0xFF808080 has a luminance of about 0.216, so black scores
    // about 5.3 and white about 3.9, and black is chosen.
    return contrastRatio(background, kBlack) >= contrastRatio(background, kWhite) ? kBlack
                                                                                  : kWhite;
}

KilnThemeExtension KilnThemeExtension::fromColors(const KilnColors &c)
{
    // The colours are matched by position, so a swapped pair would compile and show only on
    // screen.
    return KilnThemeExtension{c.background, c.text,    c.surface, c.mutedText, c.accent,
                              c.border,     c.success, c.warning, c.error};
}

KilnThemeExtension KilnThemeExtension::lerp(const KilnThemeExtension *other, double t) const
{
    // With nothing to blend towards, the colours stay as they are whatever t is.
    if (!other)
        return *this;
    return KilnThemeExtension{lerpArgb(background, other->background, t),
                              lerpArgb(text, other->text, t),
                              lerpArgb(surface, other->surface, t),
                              lerpArgb(mutedText, other->mutedText, t),
                              lerpArgb(accent, other->accent, t),
                              lerpArgb(border, other->border, t),
                              lerpArgb(success, other->success, t),
                              lerpArgb(warning, other->warning, t),
                              lerpArgb(error, other->error, t)};
}

AppTheme buildKilnTheme(const ThemeFamily &family, ThemeVariant variant, bool dyslexiaFont)
{
    const KilnColors &c = family.colors(variant);
    AppTheme t;
    t.material3 = true;
    // High contrast draws light on black, so it counts as dark.
    t.brightness = variant == ThemeVariant::light ? Brightness::light : Brightness::dark;
    // Text on a filled accent or error is whichever of black and white reads better on it; a
    // fixed choice by brightness fell to 2:1 on some accents and error colours.
    const Argb onAccent = contentColorFor(c.accent);

    // The dyslexia font takes precedence over the font the palette names.
    if (dyslexiaFont)
        t.fontFamily = kDyslexiaFontFamily;
    else
        t.fontFamily = c.fontFamily;

    t.colorScheme = ColorScheme{t.brightness, c.accent, onAccent,  c.mutedText, c.text,
                                c.error,      contentColorFor(c.error), c.surface, c.text};

    t.pageBackground = c.background;
    t.cardColor = c.surface;
    t.dividerColor = c.border;
    t.appBar = AppBarStyle{c.background, c.text, 0, false};
    t.card = CardStyle{c.surface, 0, 8, 1, c.border};
    // Only the filled button needs onAccent, since the other two draw the accent itself as their
    // foreground.
    t.filledButton = ButtonStyle{c.accent, onAccent, std::nullopt, 6};
    t.outlinedButton = ButtonStyle{std::nullopt, c.accent, c.border, 6};
    t.textButton = ButtonStyle{std::nullopt, c.accent, std::nullopt, std::nullopt};

    t.input.filled = true;
    t.input.fillColor = c.surface;
    t.input.labelColor = c.mutedText;
    t.input.hintColor = c.mutedText;
    // Focus shows in two ways: the border goes from the border colour at width 1 to the accent at
    // width 2.
    t.input.borderColor = c.border;
    t.input.borderWidth = 1;
    t.input.focusedBorderColor = c.accent;
    t.input.focusedBorderWidth = 2;
    t.input.radius = 6;
    t.input.floatingLabelAuto = true;
    t.input.floatingLabelAlignStart = true;
    t.input.dense = false;

    t.tabBar = TabBarStyle{c.accent, c.accent, c.mutedText};
    t.dialog = DialogStyle{c.surface, 12, c.border};
    t.tooltip = TooltipStyle{c.surface, c.border, 1, 4, c.text, 12};
    // Opacities of 0.4 and 0.2 become alpha values of 102 and 51.
    t.scrollbar = ScrollbarStyle{withOpacity(c.mutedText, 0.4), withOpacity(c.border, 0.2)};

    t.text.titleLarge = TextStyle{c.text, 700};
    t.text.titleMedium = TextStyle{c.text, 600};
    t.text.titleSmall = TextStyle{c.text, std::nullopt};
    t.text.bodyLarge = TextStyle{c.text, std::nullopt};
    t.text.bodyMedium = TextStyle{c.text, std::nullopt};
    t.text.bodySmall = TextStyle{c.mutedText, std::nullopt};
    t.text.labelLarge = TextStyle{c.text, std::nullopt};
    t.text.labelMedium = TextStyle{c.mutedText, std::nullopt};
    t.text.labelSmall = TextStyle{c.mutedText, std::nullopt};

    // Success and warning are used by none of the styles above, so they reach the theme only
    // through this member.
    t.kiln = KilnThemeExtension::fromColors(c);
    return t;
}

} // namespace scrubline
