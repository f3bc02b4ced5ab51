#include "qvCallDLL.h"

#include "qvSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

QString qvModuleLibraryPath(const QString& dllFileName) {
  // Only the file name counts: a module always comes from the folder of the running program,
  // never from the writable data folder.
  QString base = QFileInfo(dllFileName.trimmed()).fileName();
  if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive)) base.chop(4);
  if (!base.startsWith(QLatin1String("lib")) || !base.endsWith(QLatin1String(".so")))
    base = QStringLiteral("lib%1.so").arg(base);
  return QDir(qvExecutableFolder()).filePath(base);
}

TCallDLL::TCallDLL(const QString& dllFileName) { SetFileName(dllFileName); }

TCallDLL::~TCallDLL() { TCallDLL::FreeHandle(); }

void TCallDLL::SetFileName(const QString& dllFileName) {
  if (dllFileName == FFileName && FHandle) return;
  FFileName = dllFileName;
  FreeHandle();
  const QString path = qvModuleLibraryPath(dllFileName);
  auto* library = new QLibrary(path);
  // Never unmapped, not even when Qt lets go of its libraries at exit.
  library->setLoadHints(QLibrary::PreventUnloadHint);
  if (QFileInfo(dllFileName.trimmed()).fileName().isEmpty() || !QFileInfo::exists(path) || !library->load()) {
    delete library;
    throw EqvDLLError(QStringLiteral("不存在的DLL文件"));
  }
  FHandle = library;
}

void TCallDLL::FreeHandle() {
  // Deleting the QLibrary object leaves the library loaded: objects it made may still be alive.
  delete FHandle;
  FHandle = nullptr;
}

TCommCall::TCommCall(const QString& dllFileName) : TCallDLL(dllFileName) {}

TCommCall::~TCommCall() { FCommInts.reset(); }

void TCommCall::FreeHandle() {
  FCommInts.reset();
  TCallDLL::FreeHandle();
}

TqvInterfaceRef<ICommInterface> TCommCall::CommInts() {
  if (!FCommInts) {
    auto getCommInts = FHandle ? reinterpret_cast<TGetCommInts>(FHandle->resolve("GetCommInts")) : nullptr;
    if (!getCommInts) throw EqvDLLError(QStringLiteral("未能找到该DLL文件"));
    ICommInterface* intf = nullptr;
    getCommInts(&intf);
    FCommInts = TqvInterfaceRef<ICommInterface>::Adopt(intf);
  }
  return FCommInts;
}

TCommCall& qvCommCallFor(const QString& dllFileName) {
  // Never freed: the libraries stay loaded and their service objects alive until the process ends.
  static auto* loaders = new QHash<QString, TCommCall*>;
  if (TCommCall* loader = loaders->value(dllFileName)) return *loader;
  auto* loader = new TCommCall(dllFileName);
  loaders->insert(dllFileName, loader);
  return *loader;
}
