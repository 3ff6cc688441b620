/*
 * Resolves light or dark from the "theme" preference and the system appearance, and serves each
 * palette colour for that mode. Changes to either source call reapply, which emits changed only
 * when the mode flips. The instance reaches QML through a property set on each engine by provideTo
 * and read back by create.
 */
#include "Theme.h"
#include "ui/Log.h"

#include "host/Preferences.h"
#include "host/SystemAppearance.h"

#include <QQmlEngine>

namespace tw::ui {

namespace {
// Hue in degrees, saturation and lightness in percent, converted to QColor's 0–1 range.
QColor hsl(int hue, int saturationPercent, int lightnessPercent)
{
    return QColor::fromHslF(hue / 360.0, saturationPercent / 100.0, lightnessPercent / 100.0);
}
const QString themeKey = QStringLiteral("theme");
} // namespace

Theme::Theme(host::Preferences *preferences, host::SystemAppearance *appearance, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_appearance(appearance)
{
    connect(m_preferences, &host::Preferences::changed, this, [this](const QString &key) {
        if (key == themeKey)
            reapply();
    });
    connect(m_appearance, &host::SystemAppearance::changed, this, &Theme::reapply);
    // Set directly without a signal, so the first read already has the right mode.
    m_dark = resolveDark(preference(), host::SystemAppearance::prefersDark());
}

QString Theme::preference() const
{
    return m_preferences->value(themeKey, QStringLiteral("system"));
}

void Theme::setPreference(const QString &value)
{
    m_preferences->setValue(themeKey, value);
    // Preferences::changed also calls reapply; whichever runs second finds no change and returns.
    reapply();
}

bool Theme::resolveDark(const QString &preference, bool systemPrefersDark)
{
    if (preference == QLatin1String("dark"))
        return true;
    if (preference == QLatin1String("light"))
        return false;
    return systemPrefersDark;
}

void Theme::reapply()
{
    const bool dark = resolveDark(preference(), host::SystemAppearance::prefersDark());
    // Switching between "system" and the explicit mode the system already shows emits nothing,
    // since the colours stay the same.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

QColor Theme::background() const
{
    return m_dark ? hsl(217, 33, 18) : hsl(38, 33, 97);
}
QColor Theme::foreground() const
{
    return m_dark ? hsl(38, 33, 97) : hsl(215, 25, 27);
}
QColor Theme::card() const
{
    return m_dark ? hsl(217, 30, 23) : hsl(36, 30, 92);
}
QColor Theme::muted() const
{
    return m_dark ? hsl(217, 25, 22) : hsl(36, 30, 92);
}
QColor Theme::accent() const
{
    return m_dark ? hsl(217, 25, 26) : hsl(36, 30, 92);
}
QColor Theme::mutedForeground() const
{
    return m_dark ? hsl(215, 20, 65) : hsl(215, 16, 47);
}
QColor Theme::primary() const
{
    return m_dark ? hsl(158, 64, 52) : hsl(161, 94, 30);
}
QColor Theme::primaryForeground() const
{
    return m_dark ? hsl(222, 47, 8) : QColor(Qt::white);
}
QColor Theme::destructive() const
{
    return m_dark ? hsl(17, 88, 50) : hsl(17, 88, 40);
}
QColor Theme::border() const
{
    return m_dark ? hsl(217, 20, 27) : hsl(36, 20, 88);
}

namespace {
// The engine property that carries the theme an engine's views use (see installUi).
constexpr const char *engineThemeProperty = "tw.theme";
}

void Theme::provideTo(QQmlEngine &engine)
{
    // C++ ownership keeps the QML engine from deleting the theme it hands out as a singleton.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    engine.setProperty(engineThemeProperty, QVariant::fromValue(this));
}

Theme *Theme::create(QQmlEngine *engine, QJSEngine *)
{
    // Null when provideTo was never called for this engine; the error is logged and the null is
    // still returned.
    auto *theme = engine->property(engineThemeProperty).value<Theme *>();
    if (!theme)
        qCCritical(
            lcUi, "No theme was provided to this QML engine: call tw::ui::installUi before loading views");
    return theme;
}

} // namespace tw::ui
