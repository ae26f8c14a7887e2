#pragma once

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <memory>

class QTextLayout;

// Paints cells exactly as QStyledItemDelegate does, but keeps the laid-out
// text of the cells it painted. The style shapes a cell's text several times
// per paint (measure, elide, draw); on a large grid that is most of a repaint.
// Here a cell whose text, font, width and alignment are unchanged draws the
// glyphs kept from before, and a new one is shaped once. The cache is keyed by
// what the cell shows, not by row, so a filter that moves rows never shows a
// stale text.
class CachedTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `capacity`: laid-out texts kept, about a few screenfuls of cells.
    explicit CachedTextDelegate(QObject *parent = nullptr, qsizetype capacity = 4096);
    ~CachedTextDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    qsizetype cachedTexts() const { return m_recent.size() + m_older.size(); }

private:
    struct Key {
        QString text;
        QFont font;
        QSize size;
        int alignment;
        int elide;
        int direction;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.size == b.size && a.alignment == b.alignment && a.elide == b.elide && a.direction == b.direction
                   && a.text == b.text && a.font == b.font;
        }
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.size.width(), k.size.height(), k.alignment, k.elide, k.direction);
        }
    };
    // The text as the style would draw it in a rect of the key's size: laid
    // out once, drawn at `offset` from the rect's corner.
    struct Shaped {
        std::shared_ptr<QTextLayout> layout;
        QPointF offset;
    };

    const Shaped &shaped(const QStyleOptionViewItem &opt, const QRect &textRect) const;
    static Shaped shape(const Key &key);

    qsizetype m_capacity;
    // Two generations: a text used again moves to the recent one; when the
    // recent one is full the older is dropped. Close to least-recently-used
    // without bookkeeping per paint.
    mutable QHash<Key, Shaped> m_recent;
    mutable QHash<Key, Shaped> m_older;
};
