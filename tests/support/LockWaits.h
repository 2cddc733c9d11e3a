#pragma once
// The waits for another program's lock, counted instead of slept.

#include "platform/db/Database.h"
#include "platform/ui/BusyPointer.h"

#include <functional>

// While it lives (or until stop), every sleep of a wait for another
// program's lock is counted and added up, not slept, and whether the busy
// pointer showed through each is noted. onFirstSleep runs in the first sleep:
// what the user does while the program waits.
class CountedLockWaits {
public:
    explicit CountedLockWaits(std::function<void()> onFirstSleep = {})
    {
        db::testing::setLockWaitSleep([this, onFirstSleep](int ms) {
            if (sleeps++ == 0 && onFirstSleep)
                onFirstSleep();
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

    int sleeps = 0;
    int slept = 0;
    bool busyThroughout = true;
};
