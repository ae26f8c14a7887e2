#pragma once

#include <QComboBox>

class Settings;

// The size of the price tags, beside the "Ценники" button: the choice is
// remembered in Config.ini and used by the next print.
class TagSizeChoice : public QComboBox {
    Q_OBJECT
public:
    TagSizeChoice(Settings &settings, QWidget *parent);
};
