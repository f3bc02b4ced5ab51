// The common module's service, linked from its core: the picker's search and keys, the rows of
// every list it serves, what it refuses, and the read-only display. The picks through the loaded
// library and the host's right check are tested with the host's loader (runtime_commonpick).
#include "SorvantaService.h"
#include "SorvantaTestKit.h"
#include "qvDialogScript.h"
#include "qvServiceExport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

class SorvantaService : public TSorvantaSuite {
protected:
  void SetUp() override {
    TSorvantaSuite::SetUp();
    ICommInterface* intf = nullptr;
    qvExportService<TSorvantaService>(&intf);
    ASSERT_NE(intf, nullptr);
    m_service = TqvInterfaceRef<ICommInterface>::Adopt(intf);
  }

  // Picks through the service (qvPickCommand); answers whether the picker showed.
  bool PickWith(int listType, int mode, const std::function<void(const TSorvantaPickerView&)>& act, bool* picked,
                int command = qvPickCommand) {
    return SorvantaPickWith([&] {
      *picked = m_service->comSelect(command, NullHWND, NullHWND, listType, mode, false, QString(), QString()) == 0;
    }, act);
  }

  TqvInterfaceRef<ICommInterface> m_service;
};

TEST_F(SorvantaService, SearchNarrowsTheRowsByCodeNameOrInputCode) {
  const struct {
    const char* text;
    QStringList nos;
  } cases[] = {
      {"kl", {"P001", "P002"}},           // input codes, any case
      {"可乐", {"P001", "P002"}},         // names
      {"p003", {"P003"}},                 // codes
      {"cola", {"P004"}},
      {"10", {}},                         // the hidden ids are not searched
      {"x' or '1'='1", {}},               // matched as text, never as SQL
      {"", {"P001", "P002", "P003", "P004"}},
  };
  for (const auto& c : cases) {
    bool picked = true;
    ASSERT_TRUE(PickWith(2013, qvPickSeveral, [&](const TSorvantaPickerView& p) {
      p.search()->setText(QString::fromUtf8(c.text));
      EXPECT_EQ(p.ShownNos(), c.nos) << c.text;
      EXPECT_EQ(p.action("actOK")->isEnabled(), false) << "nothing is selected yet in multiple mode";
      p.grid()->selectAll();
      EXPECT_EQ(p.action("actOK")->isEnabled(), !c.nos.isEmpty());
      if (c.nos.isEmpty()) p.Cancel(); else p.Ok();
    }, &picked));
    EXPECT_EQ(picked, !c.nos.isEmpty()) << c.text;
    if (picked) {
      EXPECT_EQ(DM()->FSelectNo, c.nos.join(QLatin1Char(',')));
    }
  }
  TqvQuery check(DM()->UniConnection1);
  check.SetSQL(QStringLiteral("select count(*) as n from t_comProducts"));
  check.Open();
  EXPECT_EQ(check.FieldByName(QStringLiteral("n")).AsInteger(), 4);
}

TEST_F(SorvantaService, TypingAndEnterTakeTheFirstMatch) {
  bool picked = false;
  ASSERT_TRUE(PickWith(2003, qvPickOne, [](const TSorvantaPickerView& p) {
    QTest::keyClicks(p.search(), QStringLiteral("xb"));
    p.grid()->setFocus();
    QTest::keyClick(p.grid(), Qt::Key_Return);
  }, &picked));
  EXPECT_TRUE(picked);
  EXPECT_EQ(DM()->FSelectIDs, QStringLiteral("103"));
  EXPECT_EQ(DM()->FSelectName, QStringLiteral("雪碧"));
}

TEST_F(SorvantaService, EveryListShowsItsOwnRecords) {
  const struct {
    int listType;
    QStringList nos;
    const char* firstId;
    const char* firstName;
  } cases[] = {
      {2001, {"01", "02"}, "1", "个"},
      {2003, {"P001", "P002", "P003", "P004"}, "101", "可口可乐"},
      {2004, {"C001"}, "201", "北京华联"},          // customers only
      {2005, {"S001"}, "202", "上海供货商"},        // suppliers only
      {2006, {"E01"}, "301", "张三"},
      {2007, {"01"}, "1", "总仓"},
      {2008, {"I01"}, "501", "现金"},
      {2013, {"P001", "P002", "P003", "P004"}, "101", "可口可乐"},
      {2014, {"D01"}, "401", "销售部"},
      {2017, {"V001"}, "601", "李四"},
  };
  for (const auto& c : cases) {
    bool picked = false;
    ASSERT_TRUE(PickWith(c.listType, qvPickOne, [&](const TSorvantaPickerView& p) {
      EXPECT_EQ(p.ShownNos(), c.nos) << c.listType;
      p.Ok();  // the first row is selected when the picker opens
    }, &picked)) << c.listType;
    EXPECT_TRUE(picked) << c.listType;
    EXPECT_EQ(DM()->FSelectIDs, QLatin1String(c.firstId)) << c.listType;
    EXPECT_EQ(DM()->FSelectName, QString::fromUtf8(c.firstName)) << c.listType;
  }
}

TEST_F(SorvantaService, OtherListsAndModesAreNotServed) {
  const struct {
    int listType;
    int mode;
  } cases[] = {{2030, qvPickOne}, {2000, qvPickOne}, {2003, 21}, {2003, 0}};
  for (const auto& c : cases) {
    TqvDialogScript dialogs;
    bool picked = true;
    EXPECT_FALSE(PickWith(c.listType, c.mode, [](const TSorvantaPickerView& p) { p.Cancel(); }, &picked)) << c.listType;
    EXPECT_FALSE(picked);
    EXPECT_EQ(dialogs.Count(), 0);
  }
}

TEST_F(SorvantaService, ACommandOtherThanPickShowsNothing) {
  TqvDialogScript dialogs;
  bool picked = true;
  EXPECT_FALSE(PickWith(2003, qvPickOne, [](const TSorvantaPickerView& p) { p.Cancel(); }, &picked, 1024));
  EXPECT_FALSE(picked);
  EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(SorvantaService, DisplayOfAMissingRecordSaysSo) {
  TqvDialogScript dialogs;
  EXPECT_EQ(m_service->CommDisplay(99999, 2003, 0, QString(), 0, QString()), 1);
  EXPECT_EQ(m_service->CommDisplay(1, 2030, 0, QString(), 0, QString()), 1);  // a list it does not serve
  EXPECT_EQ(dialogs.Texts(), (QStringList{"该记录不存在"}));
}

}  // namespace
