#pragma once
// The waits for another program's lock, counted instead of slept.

#include "platform/db/Database.h"
#include "platform/ui/BusyPointer.h"

// While it lives (or until stop), every sleep of a wait for another
// program's lock is added up, not slept, and whether the busy pointer showed
// through each is noted.
class CountedLockWaits {
public:
    CountedLockWaits()
    {
        db::testing::setLockWaitSleep([this](int ms) {
            slept += ms;
            busyThroughout = busyThroughout && ui::isBusyPointer();
        });
    }
    ~CountedLockWaits() { stop(); }
    CountedLockWaits(const CountedLockWaits &) = delete;
    CountedLockWaits &operator=(const CountedLockWaits &) = delete;

    void stop() { db::testing::setLockWaitSleep({}); }
    // The work waited, under the busy pointer, one busy timeout at most.
    bool waitedOnce() const { return slept > 0 && slept <= db::busyTimeoutMs() && busyThroughout; }

    int slept = 0;
    bool busyThroughout = true;
};
