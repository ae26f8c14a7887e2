#pragma once

#include <QDialog>

// "О программе": name, version and the distributor's contacts.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};
