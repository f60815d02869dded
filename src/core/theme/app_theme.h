#pragma once

#include <optional>
#include <string>

#include "core/theme/theme_families.h"

namespace scrubline {

// The nine role colours every screen draws with.
struct KilnThemeExtension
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

    static KilnThemeExtension fromColors(const KilnColors &colors);

    // Channel-wise blend towards other (alpha included); this extension unchanged when other is
    // null. Drives the animated theme change.
    KilnThemeExtension lerp(const KilnThemeExtension *other, double t) const;

    bool operator==(const KilnThemeExtension &) const = default;
};

// Blends two colours channel by channel; t = 0 gives a, t = 1 gives b.
Argb lerpArgb(Argb a, Argb b, double t);
// The colour with its alpha replaced by opacity (0..1) of full.
Argb withOpacity(Argb color, double opacity);

// WCAG 2 relative luminance and contrast ratio (1..21); alpha is ignored, so pass opaque colours
// (compose a tint over its ground with lerpArgb first).
double relativeLuminance(Argb color);
double contrastRatio(Argb a, Argb b);
// Black or white, whichever stands out more on background. One of the two always reaches
// 4.58:1, so text in it is readable on any fill.
Argb contentColorFor(Argb background);

enum class Brightness { dark, light };

struct ColorScheme
{
    Brightness brightness = Brightness::dark;
    Argb primary = 0;
    Argb onPrimary = 0;
    Argb secondary = 0;
    Argb onSecondary = 0;
    Argb error = 0;
    Argb onError = 0;
    Argb surface = 0;
    Argb onSurface = 0;
};

struct AppBarStyle
{
    Argb background = 0;
    Argb foreground = 0;
    double elevation = 0;
    bool surfaceTint = false;
};

struct CardStyle
{
    Argb color = 0;
    double elevation = 0;
    double radius = 0;
    double borderWidth = 0;
    Argb borderColor = 0;
};

struct ButtonStyle
{
    std::optional<Argb> background;
    Argb foreground = 0;
    std::optional<Argb> borderColor;
    std::optional<double> radius;
};

struct InputStyle
{
    bool filled = true;
    Argb fillColor = 0;
    Argb labelColor = 0;
    Argb hintColor = 0;
    Argb borderColor = 0;
    double borderWidth = 1;
    Argb focusedBorderColor = 0;
    double focusedBorderWidth = 2;
    double radius = 6;
    bool floatingLabelAuto = true;
    bool floatingLabelAlignStart = true;
    bool dense = false;
};

struct TabBarStyle
{
    Argb indicator = 0;
    Argb selectedLabel = 0;
    Argb unselectedLabel = 0;
};

struct DialogStyle
{
    Argb background = 0;
    double radius = 0;
    Argb borderColor = 0;
};

struct TooltipStyle
{
    Argb background = 0;
    Argb borderColor = 0;
    double borderWidth = 0;
    double radius = 0;
    Argb textColor = 0;
    double fontSize = 0;
};

struct ScrollbarStyle
{
    Argb thumb = 0; // muted text at 40 %
    Argb track = 0; // border at 20 %
};

struct TextStyle
{
    Argb color = 0;
    std::optional<int> weight; // none: the style's own weight
};

struct TextStyles
{
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;
};

// The application theme built from one colour set; plain data for the UI layer to apply.
struct AppTheme
{
    bool material3 = true;
    Brightness brightness = Brightness::dark;
    std::optional<std::string> fontFamily;
    ColorScheme colorScheme;
    Argb pageBackground = 0;
    Argb cardColor = 0;
    Argb dividerColor = 0;
    AppBarStyle appBar;
    CardStyle card;
    ButtonStyle filledButton;
    ButtonStyle outlinedButton;
    ButtonStyle textButton;
    InputStyle input;
    TabBarStyle tabBar;
    DialogStyle dialog;
    TooltipStyle tooltip;
    ScrollbarStyle scrollbar;
    TextStyles text;
    KilnThemeExtension kiln;
};

inline constexpr const char *kDyslexiaFontFamily = "Atkinson Hyperlegible";

AppTheme buildKilnTheme(const ThemeFamily &family, ThemeVariant variant, bool dyslexiaFont);

} // namespace scrubline
