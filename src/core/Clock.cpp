/*
 * Supplies SystemClock's local time, read anew at each call.
 */
#include "Clock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
