#pragma once

class QProgressBar;

// The bar shows its percentage only while work is under way: an idle bar at
// its start is empty rather than reading "0%".
void showPercentOnlyWhileRunning(QProgressBar *bar);
