#pragma once
// Keeps the windows responsive during a wait: processes the thread's events until `ms`
// milliseconds have passed. Handlers of the calling window may run meanwhile.
void ProcessDelay(unsigned int ms);
