#pragma once

namespace tw::app {

// Registers the interface fonts shipped as resources (Inter, Geist Mono, Plus Jakarta Sans)
// and makes Inter the application font, with the system font as fallback.
void loadApplicationFonts();

} // namespace tw::app
