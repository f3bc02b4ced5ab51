#pragma once
// Loading another module's library by file name and taking its common interface.
//
// Callers name a module as it is known to the shell ("Sorvanta.dll", "Calvetta.dll"); the file
// loaded is always lib<name>.so in the folder of the running program ("Calvetta.dll" ->
// <executable folder>/libCalvetta.so), never a bare name from a library search path and never
// a file of the writable data folder (QUORVEL_HOME). A library once loaded stays
// loaded for the rest of the process: service objects and windows made by it may outlive any loader.
#include "qvCommInterfact.h"

#include <QString>
#include <stdexcept>

class QLibrary;

// A module library that cannot be loaded, or lacks its export.
class EqvDLLError : public std::runtime_error {
public:
  explicit EqvDLLError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The full path of the library file that a module name stands for.
QString qvModuleLibraryPath(const QString& dllFileName);

class TCallDLL {
public:
  // Loads the library; throws EqvDLLError("不存在的DLL文件") when it cannot be loaded.
  explicit TCallDLL(const QString& dllFileName);
  virtual ~TCallDLL();
  TCallDLL(const TCallDLL&) = delete;
  TCallDLL& operator=(const TCallDLL&) = delete;

  // The loaded library, nullptr when none.
  QLibrary* DLLHandle() const { return FHandle; }
  QString FileName() const { return FFileName; }
  // The same name again does nothing; another name lets go of the library held so far and loads
  // the new one (EqvDLLError "不存在的DLL文件" when it cannot be loaded).
  void SetFileName(const QString& dllFileName);

  // Lets go of the loaded library. The library itself is never unloaded.
  virtual void FreeHandle();

protected:
  QLibrary* FHandle = nullptr;
  QString FFileName;
};

class TCommCall : public TCallDLL {
public:
  explicit TCommCall(const QString& dllFileName);
  ~TCommCall() override;

  // The library's common interface, fetched once through its export "GetCommInts" and kept;
  // throws EqvDLLError("未能找到该DLL文件") when the export is missing. Empty when the export
  // made no object (it has shown why).
  TqvInterfaceRef<ICommInterface> CommInts();

  // Also gives back the kept interface, which belongs to the library let go of.
  void FreeHandle() override;

protected:
  TqvInterfaceRef<ICommInterface> FCommInts;
};

// The loader of a module kept for the whole process and reused by every pick and display
// (made on first use; a load that fails is not kept, so a later call tries again).
TCommCall& qvCommCallFor(const QString& dllFileName);
