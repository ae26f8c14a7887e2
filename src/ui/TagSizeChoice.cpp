/*
 * A combo box of price tag sizes, placed right after the print button in the parent's layout. Each
 * item carries the size's name as data. The saved size is selected at start, and each index change
 * writes the chosen name to the settings.
 */
#include "TagSizeChoice.h"

#include "documents/PriceTags.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QBoxLayout>
#include <QPushButton>

TagSizeChoice::TagSizeChoice(QPushButton *printButton, Settings &settings) : QComboBox(printButton->parentWidget())
{
    setObjectName(QStringLiteral("TagSizeCombo"));
    setToolTip(QStringLiteral("Размер ценников"));
    for (documents::TagSize size : documents::kTagSizes)
        addItem(documents::tagSizeLabel(size), documents::tagSizeName(size));
    // If the saved name is not among the items, findData gives -1 and no item is selected.
    setCurrentIndex(findData(documents::tagSizeName(documents::savedTagSize(settings))));
    connect(this, &QComboBox::currentIndexChanged, this,
            [this, &settings] { settings.setText(cfg::TagSize, currentData().toString()); });
    // Goes into the first box layout that holds the print button; with none, the combo stays
    // parented but unplaced.
    for (QBoxLayout *row : printButton->parentWidget()->findChildren<QBoxLayout *>()) {
        const int at = row->indexOf(printButton);
        if (at >= 0) {
            row->insertWidget(at + 1, this);
            break;
        }
    }
}
