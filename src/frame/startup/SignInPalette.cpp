/*
 * Toggles which colour table the palette serves, and signals only when the flag actually changes.
 */
#include "SignInPalette.h"

namespace tw::frame {

void SignInPalette::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

} // namespace tw::frame
