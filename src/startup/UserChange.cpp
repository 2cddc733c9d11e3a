/*
 * Holds one static notifier; Announce emits its userChanged signal.
 */
#include "startup/UserChange.h"

UserChange *UserChange::instance()
{
    static UserChange notifier;
    return &notifier;
}

void UserChange::Announce() { emit instance()->userChanged(); }
