#pragma once

class MainWindow;
class QTabWidget;

// The window's usual keys, shown in its menus: F5 "Обновить прайс", Ctrl+P
// prints what the page shows; Enter or Down in the price filter goes on into
// the grid; Tab walks every page top-down.
void BuildWindowKeys(MainWindow &window, QTabWidget *pages);
