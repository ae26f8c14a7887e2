#pragma once

#include <QDialog>

class Settings;

// TInformationForm, "О программе": the program's name, its version and the
// distributor's support contacts (a setting).
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const Settings &settings, QWidget *parent = nullptr);
};
