#pragma once

class MainWindow;
class Settings;

// Gives every grid of the window and of its dialogs captions that are never
// cut and column widths the user sets that are kept (ColumnWidths), each grid
// under its own key of Config.ini.
void AttachColumnWidths(MainWindow &window, Settings &settings);
