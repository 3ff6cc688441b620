#pragma once

#include "office/OfficeSceneModel.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The part of the office that stands still: corridors, the rooms' floors and walls, their
// furniture and the occupied desks. Painted once into one image whenever the scene's size or its
// occupants change, so a frame of the running scene draws the moving figures over a single
// picture instead of walking a hundred still items.
class OfficeBackdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::office::OfficeSceneModel *model READ model WRITE setModel NOTIFY modelChanged)
public:
    explicit OfficeBackdrop(QQuickItem *parent = nullptr);

    OfficeSceneModel *model() const { return m_model; }
    void setModel(OfficeSceneModel *model);

    void paint(QPainter *painter) override;

signals:
    void modelChanged();

private:
    const QImage &sprite(const QString &path);
    void paintRoom(QPainter *painter, int room, const QRectF &rect);

    QPointer<OfficeSceneModel> m_model;
    QHash<QString, QImage> m_sprites; // by resource path, decoded once
};

} // namespace tw::office
