#pragma once
// The hourglass while a handler runs: set for the guard's life, taken down however the handler
// ends (a return, a failure, an exception).
struct TqvWaitCursor {
  TqvWaitCursor();
  ~TqvWaitCursor();
  TqvWaitCursor(const TqvWaitCursor&) = delete;
  TqvWaitCursor& operator=(const TqvWaitCursor&) = delete;
};
