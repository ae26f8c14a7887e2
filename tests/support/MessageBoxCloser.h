#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Answers every message box of the window as soon as it shows (OK, or Yes
// while `answerYes`), keeping its text and its buttons' captions (without
// their shortcut marks, sorted); GUI tests drive whole operations.
class MessageBoxCloser {
public:
    explicit MessageBoxCloser(bool answerYes = false) : m_yes(answerYes)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                QStringList captions;
                for (QAbstractButton *b : box->buttons())
                    captions << b->text().remove(QLatin1Char('&'));
                captions.sort();
                buttons << captions;
                if (QAbstractButton *yes = box->button(QMessageBox::Yes); yes && m_yes)
                    yes->click();
                else if (QAbstractButton *no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->accept();
            }
        });
        m_timer.start();
    }
    QStringList texts;
    QList<QStringList> buttons;

private:
    bool m_yes;
    QTimer m_timer;
};
