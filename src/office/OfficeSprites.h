#pragma once

#include "office/OfficeSceneModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// Everything in the office that moves on its own: the seated figures breathing and fidgeting,
// the couriers with their documents and the squares flying into the vault. One item drawing
// them as scene-graph nodes over shared sprite textures, instead of an item tree per figure: a
// frame then touches only the nodes whose frame, place or fade changed, and the renderer has a
// few dozen nodes to visit instead of hundreds. Stacked bottom to top: seated figures, couriers,
// their documents and the squares. Reads the scene model; changes nothing.
class OfficeSprites : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::office::OfficeSceneModel *model READ model WRITE setModel NOTIFY modelChanged)
    // What shows now: seated figures and couriers in sight.
    Q_PROPERTY(int seatedShown READ seatedShown NOTIFY shownChanged)
    Q_PROPERTY(int walkersShown READ walkersShown NOTIFY shownChanged)
public:
    explicit OfficeSprites(QQuickItem *parent = nullptr);

    OfficeSceneModel *model() const { return m_model; }
    void setModel(OfficeSceneModel *model);
    int seatedShown() const { return m_seatedShown; }
    int walkersShown() const { return m_walkersShown; }

signals:
    void modelChanged();
    void shownChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void countShown();

    QPointer<OfficeSceneModel> m_model;
    int m_seatedShown = 0;
    int m_walkersShown = 0;
};

} // namespace tw::office
