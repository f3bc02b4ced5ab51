#pragma once
// The open windows of a module whose service keeps one window per key (a report type, a list
// type, a picker slot), shared by every service object the module hands out. A window freed
// elsewhere (closed by the shell, a modal picker that ended) counts as not open.
#include <QMap>
#include <QPointer>

template <class TForm>
class TqvOpenWindows {
public:
  // The open window of the key, nullptr when none.
  TForm* Find(int key) const { return m_windows.value(key).data(); }
  bool IsOpen(int key) const { return Find(key) != nullptr; }

  // Remembers a window made for the key (a modal one: it is forgotten when freed).
  void Remember(int key, TForm* form) { m_windows.insert(key, form); }

  // Command 1001: when no window of the key is open, takes the one make() creates with its
  // fields set, remembers it and shows it; an open window is left as it is. A window that fails to
  // show is not kept half-made.
  template <class Make>
  void Open(int key, Make make) {
    if (IsOpen(key)) return;
    TForm* form = make();
    m_windows.insert(key, form);
    try {
      form->show();
    } catch (...) {
      m_windows.remove(key);
      form->deleteLater();
      throw;
    }
  }

  // Command 1020: closes the key's window with kwClose and forgets it once it is freed. True when
  // a window was closed; false when none was open or it refused to close.
  bool Close(int key) {
    TForm* form = Find(key);
    if (!form || !form->kwClose()) return false;
    m_windows.remove(key);
    return true;
  }

private:
  QMap<int, QPointer<TForm>> m_windows;
};
