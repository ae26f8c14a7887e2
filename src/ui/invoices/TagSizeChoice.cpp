/*
 * A combo box lists every size in `kTagSizes`, showing its label and storing its name as item
 * data. It preselects the saved size, and every later change writes the chosen name to
 * `cfg::TagSize`.
 */
#include "ui/invoices/TagSizeChoice.h"

#include "documents/PriceTags.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

TagSizeChoice::TagSizeChoice(Settings &settings, QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("TagSizeCombo"));
    setToolTip(QStringLiteral("Размер ценников"));
    for (documents::TagSize size : documents::kTagSizes)
        addItem(documents::tagSizeLabel(size), documents::tagSizeName(size));
    // If the saved name is not among the items, `findData` returns -1 and nothing is selected. The
    // connection is made after this line, so setting the first selection does not write it back.
    setCurrentIndex(findData(documents::tagSizeName(documents::savedTagSize(settings))));
    connect(this, &QComboBox::currentIndexChanged, this,
            [this, &settings] { settings.setText(cfg::TagSize, currentData().toString()); });
}
