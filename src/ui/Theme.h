#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tw::host {
class Preferences;
class SystemAppearance;
}

namespace tw::ui {

// The colour theme of the whole window: both palettes, the recurring colours, fonts and radii.
// Follows the "theme" preference ("system" when absent) live; "system" follows the system's
// appearance. Constructed before the first frame so a dark setting never flashes light.
// Exposed to QML as the singleton `Theme` of the Tarnwick.Ui module: each engine is given the
// instance its application made (installUi), which create() hands to the engine's views.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString preference READ preference WRITE setPreference NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor popover READ popover NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor mutedForeground READ mutedForeground NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor primaryForeground READ primaryForeground NOTIFY changed)
    Q_PROPERTY(QColor destructive READ destructive NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor input READ input NOTIFY changed)
    Q_PROPERTY(QColor ring READ ring NOTIFY changed)
    Q_PROPERTY(QColor review READ review CONSTANT)
    Q_PROPERTY(QColor urgent READ urgent CONSTANT)
    Q_PROPERTY(QColor medium READ medium CONSTANT)
    Q_PROPERTY(int radius READ radius CONSTANT)
    Q_PROPERTY(QString fontSans READ fontSans CONSTANT)
    Q_PROPERTY(QString fontMono READ fontMono CONSTANT)
    Q_PROPERTY(QString fontDisplay READ fontDisplay CONSTANT)

public:
    Theme(host::Preferences *preferences, host::SystemAppearance *appearance, QObject *parent = nullptr);

    QString preference() const;
    void setPreference(const QString &value);
    bool dark() const { return m_dark; }

    QColor background() const;
    QColor foreground() const;
    QColor card() const;
    QColor popover() const { return card(); }
    QColor muted() const;
    QColor secondary() const { return muted(); }
    QColor accent() const;
    QColor mutedForeground() const;
    QColor primary() const;
    QColor primaryForeground() const;
    QColor destructive() const;
    QColor border() const;
    QColor input() const { return border(); }
    QColor ring() const { return primary(); }
    QColor review() const { return QColor(0xE9, 0xA2, 0x3B); }
    QColor urgent() const { return QColor(0xB7, 0x48, 0x48); }
    QColor medium() const { return QColor(0x4A, 0x6F, 0xA5); }
    int radius() const { return 8; }
    QString fontSans() const { return QStringLiteral("Inter"); }
    QString fontMono() const { return QStringLiteral("Geist Mono"); }
    QString fontDisplay() const { return QStringLiteral("Plus Jakarta Sans"); }

    // Resolves a preference value to dark or light: "dark" → dark, "light" → light, anything
    // else (including "system" and absent) follows the system.
    static bool resolveDark(const QString &preference, bool systemPrefersDark);

    // Makes this the theme of `engine`'s views; it must outlive the engine.
    void provideTo(QQmlEngine &engine);
    // The engine's theme, for QML's singleton lookup.
    static Theme *create(QQmlEngine *engine, QJSEngine *);

signals:
    void changed();

private:
    void reapply();

    host::Preferences *m_preferences;
    host::SystemAppearance *m_appearance;
    bool m_dark = false;
};

} // namespace tw::ui
