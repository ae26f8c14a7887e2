#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QAction;
class QHeaderView;
class QMenu;
class QTableView;
class Settings;
struct SettingKey;

// What every grid of the window gets the same way: captions never narrower
// than their text (a caption may hold a line break, the header then grows
// to two lines), the full caption and a cut cell's full text as tips, long
// texts cut in the middle so that the ends (dose, pack) stay visible, and
// the column widths the user drags kept: over every later layout of the
// grid, across restarts (one key of Config.ini per grid) and until
// "Сбросить ширину столбцов" in the captions' menu gives the grid back its
// own layout.
class ColumnWidths : public QObject {
    Q_OBJECT
public:
    // The settings key of the rows the grid shows now; grids that take turns
    // showing two kinds of rows give a key for each.
    using KeyOf = std::function<const SettingKey *()>;

    ColumnWidths(QTableView *view, Settings *settings, KeyOf keyOf);
    ColumnWidths(QTableView *view, Settings *settings, const SettingKey &key);

    // Pixels a caption needs in `header`: its widest line and the margins.
    static int captionWidth(const QHeaderView *header, const QString &caption);

    // "Сбросить ширину столбцов".
    QAction *resetAction() const { return m_reset; }
    void reset();

    // The helper of a grid, if it has one.
    static ColumnWidths *of(const QTableView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sectionResized(int column, int oldSize, int newSize);
    void rowsKindMaybeChanged();
    void load();
    void save();
    void enforceAll();
    int neededWidth(int column) const;
    bool showCellTip(const QPoint &pos);

    QTableView *m_view;
    QHeaderView *m_header;
    const QObject *m_headerViewport = nullptr;
    const QObject *m_viewViewport = nullptr;
    Settings *m_settings;
    KeyOf m_keyOf;
    const SettingKey *m_key = nullptr;
    std::vector<int> m_user;    // width the user set, 0 where none
    std::vector<int> m_layout;  // width the grid's own layout set last
    bool m_dragging = false;
    bool m_changed = false;
    int m_ours = 0;  // depth of resizes made here
    QMenu *m_menu;
    QAction *m_reset;
};
