/*
 * Keeps the chosen look and announces changes to it. Each setter builds a full copy with one field
 * changed and passes it to replace(), which stores it and emits changed(). Family and theme are
 * worked out from the state on each request, not cached.
 */
#include "core/theme/theme_provider.h"

namespace scrubline {

ThemeState ThemeState::copyWith(std::optional<bool> dyslexiaFont,
                                std::optional<std::string> familyId, std::optional<double> uiScale,
                                std::optional<ThemeVariant> variant) const
{
    // An empty optional means the field keeps its current value.
    ThemeState next = *this;
    if (dyslexiaFont)
        next.dyslexiaFont = *dyslexiaFont;
    if (familyId)
        next.familyId = std::move(*familyId);
    if (uiScale)
        next.uiScale = *uiScale;
    if (variant)
        next.variant = *variant;
    return next;
}

const ThemeFamily &ThemeState::family() const
{
    // setFamily() stores ids unchecked; an unknown one is resolved here, on reading.
    if (const ThemeFamily *found = themeById(familyId))
        return *found;
    return *themeById("solarpunk");
}

AppTheme ThemeState::themeData() const
{
    return buildKilnTheme(family(), variant, dyslexiaFont);
}

ThemeNotifier::ThemeNotifier(QObject *parent) : QObject(parent) {}

void ThemeNotifier::setFamily(const std::string &id)
{
    replace(m_state.copyWith(std::nullopt, id));
}

void ThemeNotifier::setVariant(ThemeVariant variant)
{
    replace(m_state.copyWith(std::nullopt, std::nullopt, std::nullopt, variant));
}

void ThemeNotifier::setUiScale(double scale)
{
    replace(m_state.copyWith(std::nullopt, std::nullopt, scale));
}

void ThemeNotifier::setDyslexiaFont(bool on)
{
    replace(m_state.copyWith(on));
}

void ThemeNotifier::replace(ThemeState next)
{
    // Every replacement notifies, like a fresh immutable state would.
    m_state = std::move(next);
    // Emitted after the assignment, so directly connected slots already read the new state.
    emit changed();
}

} // namespace scrubline
