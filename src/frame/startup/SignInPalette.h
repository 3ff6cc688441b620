/*
 * Serves the sign-in forms' colours to QML as read-only properties, each chosen between a light
 * and a dark value by the single `dark` flag. Every property except the font size notifies through
 * the one `changed` signal, so flipping `dark` makes QML re-read all of them at once. The hex
 * strings are parsed into a QColor on each read through `pick`, so nothing is cached and the flag
 * is the only state.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

namespace tw::frame {

// The sign-in and sign-up forms' own colours, which differ from the application theme: one table
// for the light theme and one for the dark, chosen by `dark`.
class SignInPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor inputBackground READ inputBackground NOTIFY changed)
    Q_PROPERTY(QColor inputBorder READ inputBorder NOTIFY changed)
    Q_PROPERTY(int inputBorderWidth READ inputBorderWidth NOTIFY changed)
    Q_PROPERTY(QColor placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QColor focusBorder READ focusBorder NOTIFY changed)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor primaryHover READ primaryHover NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor socialBorder READ socialBorder NOTIFY changed)
    Q_PROPERTY(QColor socialBackground READ socialBackground NOTIFY changed)
    Q_PROPERTY(QColor socialText READ socialText NOTIFY changed)
    Q_PROPERTY(QColor socialHover READ socialHover NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor dividerText READ dividerText NOTIFY changed)
    Q_PROPERTY(QColor fieldLabel READ fieldLabel NOTIFY changed)
    Q_PROPERTY(int fieldLabelWeight READ fieldLabelWeight NOTIFY changed)
    Q_PROPERTY(int fontPixelSize READ fontPixelSize CONSTANT)
public:
    using QObject::QObject;

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor background() const { return pick("#FAF8F4", "#0F172A"); }
    QColor text() const { return pick("#334155", "#F1F5F9"); }
    QColor secondaryText() const { return pick("#64748B", "#94A3B8"); }
    QColor inputBackground() const { return pick("#FFFFFF", "#0D1B2A"); }
    QColor inputBorder() const { return pick("#E2D9CC", "#64748B"); }
    // Not a colour, but still tied to `changed`, so it follows the flag like the colours do.
    int inputBorderWidth() const { return m_dark ? 2 : 1; }
    QColor placeholder() const { return pick("#94A3B8", "#64748B"); }
    QColor focusBorder() const { return pick("#059669", "#10B981"); }
    // Built from RGBA components rather than through `pick` because the ring is translucent: alpha
    // 64 of 255 in dark, 38 in light.
    QColor focusRing() const { return m_dark ? QColor(16, 185, 129, 64) : QColor(5, 150, 105, 38); }
    QColor primary() const { return pick("#059669", "#10B981"); }
    QColor primaryHover() const { return pick("#047857", "#059669"); }
    QColor primaryText() const { return pick("#FFFFFF", "#F0FDF4"); }
    QColor link() const { return pick("#059669", "#34D399"); }
    QColor socialBorder() const { return pick("#E2D8CC", "#4B6280"); }
    QColor socialBackground() const { return pick("#FFFFFF", "#1E3A5F"); }
    QColor socialText() const { return pick("#0F172A", "#F1F5F9"); }
    QColor socialHover() const { return pick("#F0EBE3", "#234570"); }
    QColor danger() const { return pick("#C2410C", "#F87171"); }
    QColor divider() const { return pick("#E2D9CC", "#2D3F55"); }
    QColor dividerText() const { return pick("#94A3B8", "#64748B"); }
    // Light: the theme's text colour at normal weight; dark: its own colour at medium weight.
    QColor fieldLabel() const { return pick("#334155", "#CBD5E1"); }
    // Returned as an int so QML can bind it directly to a font weight.
    int fieldLabelWeight() const { return m_dark ? QFont::Medium : QFont::Normal; }
    // Same for both tables, hence CONSTANT and not tied to `changed`.
    int fontPixelSize() const { return 15; }

signals:
    void changed();

private:
    // Takes both literals and returns the one for the current flag; for example, background() in
    // dark mode parses only its second argument.
    QColor pick(const char *light, const char *dark) const
    {
        return QColor(QLatin1String(m_dark ? dark : light));
    }
    // Starts false, so every property returns the light value until QML sets `dark`.
    bool m_dark = false;
};

} // namespace tw::frame
