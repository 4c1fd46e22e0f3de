#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Paints the code-alerts icon: one filled dot per colour on a ring of radius
// w/2 about the canvas centre, the first at the middle of the right edge and
// each next one a full turn / n further clockwise, of radius w/6. The dots
// reach past the canvas, so the item is larger than the canvas it paints:
// `canvasSize` wide and high in its middle, with w/6 around it for the dots.
class CodeAlertsIconPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(qreal canvasSize READ canvasSize WRITE setCanvasSize NOTIFY canvasSizeChanged)
public:
    struct Dot
    {
        QPointF centre;
        qreal radius = 0;
        QColor color;
        bool operator==(const Dot &) const = default;
    };

    // The dots on a canvas of this size, in the order of the colours.
    static QList<Dot> dots(const QSizeF &canvas, const QList<QColor> &colors);

    explicit CodeAlertsIconPainter(QQuickItem *parent = nullptr);

    QVariantList colors() const;
    void setColors(const QVariantList &colors);
    qreal canvasSize() const { return _canvasSize; }
    void setCanvasSize(qreal size);

    void paint(QPainter *painter) override;

signals:
    void colorsChanged();
    void canvasSizeChanged();

private:
    QList<QColor> _colors;
    qreal _canvasSize = 38;
};
