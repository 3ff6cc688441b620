/*
 * Stores the sidebar's dark flag; changed fires only when it flips.
 */
#include "SidebarPalette.h"

namespace tw::frame {

void SidebarPalette::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

} // namespace tw::frame
