// Loading module libraries by file name from the folder of the running program (never from the
// writable data folder), the common interface, and the failures a pick must survive: a missing
// library, a library that is no library and a missing export. The test program's folder holds
// libTestBill.so, libBroken.so and libSorvanta.so (put there by the build).
#include "qvBillInterfact.h"
#include "loading/qvCallComm.h"
#include "qvCallDLL.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvSettings.h"
#include "qvTestModuleFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace {

class ModuleLoading : public ::testing::Test {
protected:
  void SetUp() override {
    m_dm = std::make_unique<TqvDMBase>();
    qvDMBase = m_dm.get();
    presetPickResults();
  }
  // Results of an earlier pick, which every pick clears first.
  void presetPickResults() {
    qvDMBase->FSelectIDs = QStringLiteral("9");
    qvDMBase->FSelectNo = QStringLiteral("old");
    qvDMBase->FSelectName = QStringLiteral("old");
  }
  void TearDown() override { qvDMBase = nullptr; }

  void expectPickResultsCleared() {
    EXPECT_TRUE(qvDMBase->FSelectIDs.isEmpty());
    EXPECT_TRUE(qvDMBase->FSelectNo.isEmpty());
    EXPECT_TRUE(qvDMBase->FSelectName.isEmpty());
  }

  std::unique_ptr<TqvDMBase> m_dm;
};

TEST_F(ModuleLoading, LibraryFileComesFromTheProgramsOwnFolder) {
  const QString folder = QCoreApplication::applicationDirPath();
  ASSERT_EQ(qvExecutableFolder(), folder);
  ASSERT_NE(qvProgramFolder(), folder) << "the tests run with a data folder of their own";
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Sorvanta.dll", "libSorvanta.so"},
      {"Calvetta.DLL", "libCalvetta.so"},
      {"Kolmeta", "libKolmeta.so"},
      {"libPemrica.so", "libPemrica.so"},
      {"../../usr/lib/Calvetta.dll", "libCalvetta.so"},
      {"/tmp/evil/Lissara.dll", "libLissara.so"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qvModuleLibraryPath(QString::fromUtf8(c.name)), folder + QLatin1Char('/') + QLatin1String(c.file)) << c.name;
}

TEST_F(ModuleLoading, FailuresOfAPickAreShownAsMessages) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"NoSuchModule.dll", "不存在的DLL文件"},
      {"Broken.dll", "不存在的DLL文件"},    // a file that is no library
      {"", "不存在的DLL文件"},
      {"TestBill.dll", "未能找到该DLL文件"},  // loads, but has no GetCommInts
  };
  for (const auto& c : cases) {
    presetPickResults();
    TqvDialogScript dialogs;
    EXPECT_FALSE(PickFromCommonModule(2003, qvPickOne, QString(), QString::fromUtf8(c.file))) << c.file;
    ASSERT_EQ(dialogs.Count(), 1) << c.file;
    EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.message));
    EXPECT_EQ(dialogs.Shown().last().type, mtError);
    expectPickResultsCleared();

    // Showing a record fails the same way, and asking again does not crash either.
    ShowCommonRecord(2004, 1, QString::fromUtf8(c.file));
    EXPECT_EQ(dialogs.Count(), 2) << c.file;
    EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.message));
  }
}

// The data folder (QUORVEL_HOME) is writable by the user; a library planted there must not run,
// not even under the name of a module that exists.
TEST_F(ModuleLoading, ALibraryPlantedInTheDataFolderIsNotLoaded) {
  // A real module library (loaded, it would answer "no GetCommInts" instead of "no library").
  const QString real = QDir(qvExecutableFolder()).filePath(QStringLiteral("libTestBill.so"));
  ASSERT_TRUE(QFileInfo::exists(real));
  // A module of the system that is not built into this test folder, if there is one (built ones
  // are copied here).
  QString module;
  for (const char* name : {"Pemrica", "Jomvira", "Lissara", "Dusmera", "Fenlowa", "Garrina", "Hextora", "Kolmeta"})
    if (module.isEmpty() && !QFileInfo::exists(QDir(qvExecutableFolder()).filePath(QStringLiteral("lib%1.so").arg(QLatin1String(name)))))
      module = QLatin1String(name);
  // With every module built into the program folder only the made-up name is left to plant.
  QStringList names{QStringLiteral("Planted")};
  if (!module.isEmpty()) names << module;
  for (const QString& name : names) {
    const QString file = QStringLiteral("lib%1.so").arg(name);
    QFile::remove(qvProgramPath(file));
    ASSERT_TRUE(QFile::copy(real, qvProgramPath(file))) << file.toStdString();
    TqvDialogScript dialogs;
    EXPECT_FALSE(PickFromCommonModule(2003, qvPickOne, QString(), name + QStringLiteral(".dll"))) << file.toStdString();
    EXPECT_EQ(dialogs.Texts(), (QStringList{"不存在的DLL文件"})) << file.toStdString();
    EXPECT_THROW(TCallDLL(name + QStringLiteral(".dll")), EqvDLLError) << file.toStdString();
    EXPECT_FALSE(qvLibraryMapped(file));
  }
}

TEST_F(ModuleLoading, LoaderLoadsOnceAndKeepsOneLoaderPerName) {
  TCallDLL loader(QStringLiteral("TestBill.dll"));
  QLibrary* handle = loader.DLLHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->isLoaded());
  loader.SetFileName(QStringLiteral("TestBill.dll"));
  EXPECT_EQ(loader.DLLHandle(), handle);
  EXPECT_THROW(loader.SetFileName(QStringLiteral("NoSuchModule.dll")), EqvDLLError);
  EXPECT_EQ(loader.DLLHandle(), nullptr);
  EXPECT_EQ(loader.FileName(), QStringLiteral("NoSuchModule.dll"));
  EXPECT_THROW(TCallDLL(QStringLiteral("Broken.dll")), EqvDLLError);

  TCommCall& first = qvCommCallFor(QStringLiteral("TestBill.dll"));
  EXPECT_EQ(&qvCommCallFor(QStringLiteral("TestBill.dll")), &first);
  EXPECT_THROW(first.CommInts(), EqvDLLError);
  EXPECT_THROW(qvCommCallFor(QStringLiteral("NoSuchModule.dll")), EqvDLLError);
}

TEST_F(ModuleLoading, DocumentModuleExportHandsOutCountedServices) {
  TCallDLL loader(QStringLiteral("TestBill.dll"));
  auto getBillInts = reinterpret_cast<TGetBillInts>(loader.DLLHandle()->resolve("GetBillInts"));
  auto liveServices = reinterpret_cast<int (*)()>(loader.DLLHandle()->resolve("LiveBillServices"));
  ASSERT_TRUE(getBillInts && liveServices);
  const int before = liveServices();
  IBillInterface* intf = nullptr;
  getBillInts(&intf);
  ASSERT_NE(intf, nullptr);
  EXPECT_EQ(liveServices(), before + 1);
  EXPECT_EQ(intf->BillEdit(1010, NullHWND, NullHWND, 3049, 0, 0, 0, QString(), 0), 3049);
  EXPECT_EQ(intf->BillCursorFocus(NullHWND, NullHWND, 3049, QStringLiteral("billLIST")), 0);
  void* asked = nullptr;
  EXPECT_EQ(intf->QueryInterface(IBillInterface::IID(), &asked), 0);
  EXPECT_EQ(asked, static_cast<void*>(intf));
  EXPECT_EQ(intf->_Release(), 1);
  EXPECT_EQ(intf->_Release(), 0);
  EXPECT_EQ(liveServices(), before);
}

}  // namespace
