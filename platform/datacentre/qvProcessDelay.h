#pragma once
// Keeps the windows responsive during a wait: processes the thread's events until `ms`
// milliseconds of the tick count have passed. Handlers of the calling window may run meanwhile.
#include <QtGlobal>

#include <functional>

// A millisecond tick count of 32 bits that wraps to 0 after 49.7 days, as the system's does.
using TqvTickCount = std::function<quint32()>;

// The thread's tick count (the monotonic clock's milliseconds, cut to 32 bits).
quint32 qvTickCount();

// The wait is measured as the unsigned difference of two ticks, so a wrap of the counter in the
// middle of it neither ends it early nor lets it run on. `tick` stands in for the system's count.
void ProcessDelay(unsigned int ms, const TqvTickCount& tick = qvTickCount);
