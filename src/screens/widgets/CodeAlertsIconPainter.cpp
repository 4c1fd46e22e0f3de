/*
 * Turns a list of colours into a ring of dots and paints it. The geometry is computed in dots,
 * independent of any item, so paint only moves the origin and draws. The setters ignore equal
 * values and otherwise emit their signal and schedule a repaint.
 */
#include "screens/widgets/CodeAlertsIconPainter.h"

#include <QPainter>
#include <QtMath>

QList<CodeAlertsIconPainter::Dot> CodeAlertsIconPainter::dots(const QSizeF &canvas, const QList<QColor> &colors)
{
    QList<Dot> out;
    const qsizetype n = colors.size();
    const qreal w = canvas.width();
    const qreal h = canvas.height();
    // With four colours on a 38 by 38 canvas, dot 0 has angle 0 and centre (38, 19), dot 1 a
    // quarter turn and centre (19, 38). An empty list skips the loop, so n is never a zero
    // divisor.
    for (qsizetype i = 0; i < n; ++i) {
        // Screen y points down, so a growing angle turns clockwise.
        const qreal a = qreal(i) * 2 * M_PI / qreal(n);
        out.append(Dot{.centre = QPointF(w / 2 + (w / 2) * qCos(a), h / 2 + (w / 2) * qSin(a)),
                       .radius = w / 6,
                       .color = colors[i]});
    }
    return out;
}

CodeAlertsIconPainter::CodeAlertsIconPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QVariantList CodeAlertsIconPainter::colors() const
{
    QVariantList out;
    for (const QColor &c : _colors)
        out.append(c);
    return out;
}

void CodeAlertsIconPainter::setColors(const QVariantList &colors)
{
    QList<QColor> next;
    // A value that does not convert to a colour becomes an invalid QColor and still takes its
    // place on the ring.
    for (const QVariant &c : colors)
        next.append(c.value<QColor>());
    if (next == _colors)
        return;
    _colors = next;
    emit colorsChanged();
    update();
}

void CodeAlertsIconPainter::setCanvasSize(qreal size)
{
    if (qFuzzyCompare(size, _canvasSize))
        return;
    _canvasSize = size;
    emit canvasSizeChanged();
    update();
}

void CodeAlertsIconPainter::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // The default pen would add an outline that reaches past the dot's radius.
    painter->setPen(Qt::NoPen);
    // The canvas sits in the middle of the item.
    painter->translate((width() - _canvasSize) / 2, (height() - _canvasSize) / 2);
    for (const Dot &dot : dots(QSizeF(_canvasSize, _canvasSize), _colors)) {
        painter->setBrush(dot.color);
        painter->drawEllipse(dot.centre, dot.radius, dot.radius);
    }
}
