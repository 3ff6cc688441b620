#pragma once

#include "office/OfficeSceneModel.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The parts of the office that stand still between changes of the data, each painted into one
// image whenever the scene's size, its occupants or a task bar change, so a frame of the running
// scene draws the moving figures between two pictures instead of visiting hundreds of items.
// `Floor` lies under everything that moves: corridors, the rooms' floors and walls, furniture
// and desks, water coolers, task bars, name tags and the seated figures'
// shadows. `Overlay` lies over the figures: door openings, plaques and the scan lines.
class OfficeBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::office::OfficeSceneModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY modelChanged)
    Q_PROPERTY(QString monoFamily MEMBER m_monoFamily NOTIFY modelChanged)
    Q_PROPERTY(QString displayFamily MEMBER m_displayFamily NOTIFY modelChanged)
public:
    enum Part { Floor, Overlay };
    Q_ENUM(Part)

    explicit OfficeBackdrop(QQuickItem *parent = nullptr);

    OfficeSceneModel *model() const { return m_model; }
    void setModel(OfficeSceneModel *model);
    Part part() const { return m_part; }
    void setPart(Part part);

    void paint(QPainter *painter) override;

signals:
    void modelChanged();

private:
    const QImage &sprite(const QString &path);
    void paintFloor(QPainter *painter);
    void paintRoom(QPainter *painter, int room, const QRectF &rect);
    void paintDesks(QPainter *painter);
    void paintOverlay(QPainter *painter);

    QPointer<OfficeSceneModel> m_model;
    Part m_part = Floor;
    QString m_monoFamily;
    QString m_displayFamily;
    QHash<QString, QImage> m_sprites; // by resource path, decoded once
};

} // namespace tw::office
