#pragma once

class QTableView;
class QWidget;

// Enter or Down in a filter field goes on into its grid, on the current row
// or the first one, and goes no further: the grid's own Enter (which puts
// goods into the order) never sees it.
void LeadIntoGrid(QWidget *field, QTableView *grid);
