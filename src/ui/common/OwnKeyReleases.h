#pragma once

class QWidget;

// Makes `widget` see only the key releases of keys it also got the press of.
// A dialog that closes on a key press hands the focus back before the key is
// released: without this the release would act on the widget under the
// dialog (Esc leaving the invoice the pharmacist is pricing).
void acceptOwnKeyReleasesOnly(QWidget *widget);
