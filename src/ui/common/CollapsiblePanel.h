#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A titled side-bar section whose body folds away under its header.
class CollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    explicit CollapsiblePanel(const QString &title, QWidget *parent = nullptr);

    QVBoxLayout *body() const { return m_bodyLayout; }
    bool isCollapsed() const;
    void setCollapsed(bool collapsed);

Q_SIGNALS:
    void collapsed();

private:
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
};
